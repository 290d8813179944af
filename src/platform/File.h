#pragma once
// Reading a file whole.
#include "platform/Win.h"

#include <cstdint>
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
    };
    Outcome outcome = Outcome::Read;
    DWORD error = ERROR_SUCCESS;
    std::string bytes;
};

// Opens the file shared with readers only, so that a file another program holds open for
// writing is not read, and nobody can write to it while it is read; then reads it whole, as
// long as it was when opened.
FileBytes ReadWholeFile(const wchar_t* path, std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

}  // namespace ostrel::win
