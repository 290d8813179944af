/*
 * Two stateless rules: which files to skip, and when to reread.
 */
#include "core/SearchReading.h"

namespace ostrel {

SearchSkip SkipForSearch(uint32_t attributes, uint64_t size) noexcept
{
    if (attributes & (kAttributeOffline | kAttributeRecallOnOpen | kAttributeRecallOnDataAccess))
        return SearchSkip::NotLocal;
    // The limit is inclusive: exactly 4,194,304 bytes still gives None.
    if (size > kSearchFileLimit) return SearchSkip::TooLarge;
    return SearchSkip::None;
}

bool RereadAtShow(bool watched, bool changed, uint64_t msSinceLastStart) noexcept
{
    if (watched) return changed;
    // Here changed is ignored; 59,999 gives false, 60,000 true.
    return msSinceLastStart >= kUnwatchedRereadMs;
}

}  // namespace ostrel
