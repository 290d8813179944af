#pragma once
// Files: reading one whole, and whether one exists.
#include "platform/Win.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace ostrel::win {

// How reading a file whole ended. Each caller words its own report from it.
struct FileBytes {
    enum class Outcome {
        Read,        // bytes holds the whole file
        NotFound,    // no such file, or no such folder on the way to it
        CannotOpen,  // it exists but could not be opened (error holds the system's code)
        TooLong,     // longer than the caller's limit; nothing was read
        CannotRead,  // opened, but its size or its content could not be read (error holds the code)
        Stopped,     // the caller's stop said so between two chunks; nothing is kept
    };
    Outcome outcome = Outcome::Read;
    DWORD error = ERROR_SUCCESS;
    std::string bytes;
};

// How a file is opened and read.
struct ReadOptions {
    std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max();
    DWORD share = FILE_SHARE_READ;
    DWORD flags = FILE_ATTRIBUTE_NORMAL;
    // Read in chunks of this size, stopped (when given) asked before each.
    DWORD chunk = 1u << 30;
    std::function<bool()> stopped;
    // Called once the file is open and its size known (for tests: what others can do meanwhile).
    std::function<void()> whileOpen;
};

// Opens the file shared with readers only, so that a file another program holds open for
// writing is not read, and nobody can write to it while it is read; then reads it whole, as
// long as it was when opened.
FileBytes ReadWholeFile(const wchar_t* path, std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());
// The same with the caller's sharing, flags and chunks.
FileBytes ReadWholeFile(const wchar_t* path, const ReadOptions& options);

// Whether path names an existing file (not a folder).
bool FileExists(const std::u16string& path) noexcept;

// path with each of its short (8.3) names in its long form, as GetLongPathNameW gives it; path as
// it is when it cannot be made long (it does not exist, say).
std::u16string LongPath(const std::u16string& path);

}  // namespace ostrel::win
