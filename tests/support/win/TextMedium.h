#pragma once
// Text as data objects and drop targets pass it: the format asked for and the global block
// that holds it.
#include "platform/Win.h"

#include <string>

namespace ostrel::test {

// CF_UNICODETEXT in a global block, the one format of a dragged snippet.
inline FORMATETC TextFormat()
{
    return {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The bytes of a global block, read under its lock.
inline std::string BlockBytes(HGLOBAL h)
{
    win::GlobalLockGuard lock(h);
    if (!lock.get()) return {};
    return std::string(static_cast<const char*>(lock.get()), ::GlobalSize(h));
}

}  // namespace ostrel::test
