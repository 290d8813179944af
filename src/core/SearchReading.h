#pragma once
// What the background reading of the library for the search reads, and when it reads again.
// The reading runs unasked, at every start-up: it must never make a file manager or an editor
// wait, never download a file the user has not asked for, and never keep a stray huge file.
#include <cstdint>

namespace ostrel {

// File attributes that say a file's content is not on this computer (Windows' values; older
// headers lack the two recall attributes): a cloud placeholder ("online-only") or an offline file.
inline constexpr uint32_t kAttributeOffline = 0x00001000;
inline constexpr uint32_t kAttributeRecallOnOpen = 0x00040000;
inline constexpr uint32_t kAttributeRecallOnDataAccess = 0x00400000;

// Files larger than this are left out of the search (a category click still shows them).
inline constexpr uint64_t kSearchFileLimit = uint64_t{4} << 20;

enum class SearchSkip {
    None,      // read it
    NotLocal,  // its content would have to be downloaded or recalled first
    TooLarge,  // over kSearchFileLimit
};

// Whether the background reading leaves a file of these attributes and size out.
SearchSkip SkipForSearch(uint32_t attributes, uint64_t size) noexcept;

// The least time between two readings at a show when the library's folder cannot be watched.
inline constexpr uint64_t kUnwatchedRereadMs = 60'000;

// Whether a show of the palette reads the library again: something changed under a watched root;
// an unwatched root (no change can be seen) once kUnwatchedRereadMs have gone by since the last
// reading started.
bool RereadAtShow(bool watched, bool changed, uint64_t msSinceLastStart) noexcept;

}  // namespace ostrel
