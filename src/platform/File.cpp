#include "platform/File.h"

#include <algorithm>

namespace ostrel::win {

FileBytes ReadWholeFile(const wchar_t* path, std::uint64_t maxBytes)
{
    ReadOptions options;
    options.maxBytes = maxBytes;
    return ReadWholeFile(path, options);
}

FileBytes ReadWholeFile(const wchar_t* path, const ReadOptions& options)
{
    using Outcome = FileBytes::Outcome;
    FileBytes result;
    UniqueFileHandle file(
        ::CreateFileW(path, GENERIC_READ, options.share, nullptr, OPEN_EXISTING, options.flags, nullptr));
    if (!file) {
        result.error = ::GetLastError();
        const bool missing = result.error == ERROR_FILE_NOT_FOUND || result.error == ERROR_PATH_NOT_FOUND;
        result.outcome = missing ? Outcome::NotFound : Outcome::CannotOpen;
        return result;
    }
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.get(), &size)) {
        result.error = ::GetLastError();
        result.outcome = Outcome::CannotRead;
        return result;
    }
    if (static_cast<std::uint64_t>(size.QuadPart) > options.maxBytes) {
        result.outcome = Outcome::TooLong;
        return result;
    }
    // Runs after the limit check, so it is not called for a file that is too long.
    if (options.whileOpen) options.whileOpen();

    std::string& bytes = result.bytes;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        if (options.stopped && options.stopped()) {
            result.outcome = Outcome::Stopped;
            bytes.clear();
            return result;
        }
        // The smaller of the rest and options.chunk always fits a DWORD. With a chunk of 256 KiB,
        // a file of 600 KiB is read as 256, 256 and 88.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, options.chunk));
        DWORD got = 0;
        if (!::ReadFile(file.get(), bytes.data() + done, chunk, &got, nullptr)) {
            result.error = ::GetLastError();
            result.outcome = Outcome::CannotRead;
            bytes.clear();
            return result;
        }
        if (got == 0) break;  // the end came before the size said: keep what there is
        done += got;
    }
    bytes.resize(done);
    return result;
}

bool FileExists(const std::u16string& path) noexcept
{
    const DWORD attributes = ::GetFileAttributesW(W(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string LongPath(const std::u16string& path)
{
    std::wstring buf(path.size() + 1, L'\0');
    for (;;) {
        const DWORD n = ::GetLongPathNameW(W(path), buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return path;
        if (n < buf.size()) return FromW(buf.substr(0, n));
        buf.resize(n);  // n is the room needed, its terminating null included
    }
}

}  // namespace ostrel::win
