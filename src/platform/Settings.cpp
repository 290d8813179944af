#include "platform/Settings.h"

#include "core/Error.h"
#include "core/Ini.h"
#include "core/Texts.h"
#include "platform/File.h"
#include "platform/Library.h"
#include "platform/Win.h"

#include <algorithm>
#include <optional>

namespace ostrel::win {

namespace {

constexpr std::u16string_view kSection = u"MainForm";
constexpr std::u16string_view kWidthKey = u"Width";
constexpr std::u16string_view kHeightKey = u"Height";

std::wstring FullPath(const std::wstring& path)
{
    DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    DWORD n = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (n == 0 || n >= size) return path;
    full.resize(n);
    return full;
}

// The two reports a file operation can give, each naming the file and the system's reason.
// The error code is taken by the caller right after the failing call.
[[noreturn]] void ThrowCannotOpen(const std::wstring& path, DWORD code)
{
    throw Error(texts::FileCannotOpen(FromW(FullPath(path)), FromW(SystemErrorText(code))));
}

[[noreturn]] void ThrowCannotCreate(const std::wstring& path, DWORD code)
{
    throw Error(texts::FileCannotCreate(FromW(FullPath(path)), FromW(SystemErrorText(code))));
}

std::u16string FromAnsi(std::string_view bytes)
{
    if (bytes.empty()) return {};
    int n = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(n, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return FromW(text);
}

std::string ToAnsi(std::u16string_view text)
{
    if (text.empty()) return {};
    auto wide = reinterpret_cast<const wchar_t*>(text.data());
    int n = ::WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// The file's bytes, or nothing when there is no such file (or no such folder).
std::optional<std::string> ReadBytes(const std::wstring& path)
{
    FileBytes file = ReadWholeFile(path.c_str());
    switch (file.outcome) {
        case FileBytes::Outcome::Read:
            return std::move(file.bytes);
        case FileBytes::Outcome::NotFound:
            return std::nullopt;
        case FileBytes::Outcome::CannotOpen:
        case FileBytes::Outcome::TooLong:  // no limit is given
        case FileBytes::Outcome::CannotRead:
            break;
    }
    ThrowCannotOpen(path, file.error);
}

// A missing file reads as an empty one, to be written in the ANSI code page.
IniText ReadText(const std::wstring& path)
{
    std::optional<std::string> bytes = ReadBytes(path);
    if (!bytes) return {{}, IniEncoding::Ansi};
    return DecodeIniText(*bytes, FromAnsi);
}

// Removes the temporary file unless it has become the settings file. Declared before the
// file's handle, so that the handle is closed first.
class TempFile {
public:
    explicit TempFile(std::wstring path) : path_(std::move(path)) {}
    ~TempFile()
    {
        if (!kept_) ::DeleteFileW(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::wstring& path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    std::wstring path_;
    bool kept_ = false;
};

// Writes the bytes to a temporary file beside the target and moves it over the target once it
// is on disk: at any moment the target is either the old file or the new one, whole.
void ReplaceFileContent(const std::wstring& path, const std::string& bytes)
{
    DWORD oldAttributes = ::GetFileAttributesW(path.c_str());
    bool exists = oldAttributes != INVALID_FILE_ATTRIBUTES;
    // A rename would go over a read-only file without complaint, so honour the attribute here.
    if (exists && (oldAttributes & FILE_ATTRIBUTE_READONLY)) ThrowCannotCreate(path, ERROR_ACCESS_DENIED);

    // The process id keeps the name apart from another user's instance writing the same file;
    // a leftover of a crashed run with the same id is simply overwritten.
    TempFile temp(path + L"." + std::to_wstring(::GetCurrentProcessId()) + L".tmp");
    UniqueFileHandle file(
        ::CreateFileW(temp.path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) ThrowCannotCreate(path, ::GetLastError());

    size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr))
            ThrowCannotCreate(path, ::GetLastError());
        done += written;
    }
    if (!::FlushFileBuffers(file.get())) ThrowCannotCreate(path, ::GetLastError());
    if (!::CloseHandle(file.release())) ThrowCannotCreate(path, ::GetLastError());

    // The new file takes over what the user set on the old one besides read-only.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (exists && (oldAttributes & kKept)) ::SetFileAttributesW(temp.path().c_str(), oldAttributes & kKept);

    if (!::MoveFileExW(temp.path().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        ThrowCannotCreate(path, ::GetLastError());
    temp.Keep();
}

}  // namespace

std::wstring SettingsPath()
{
    return ToW(ExeFolder() + texts::kSettingsFile);
}

WindowSize ReadSize(const std::wstring& path)
{
    const IniFile ini(ReadText(path).text);
    return {ini.ReadInteger(kSection, kWidthKey, kDefaultWidth), ini.ReadInteger(kSection, kHeightKey, kDefaultHeight)};
}

void WriteSize(const std::wstring& path, int width, int height)
{
    IniText file = ReadText(path);
    IniFile ini(file.text);
    ini.WriteInteger(kSection, kWidthKey, width);
    ini.WriteInteger(kSection, kHeightKey, height);
    ReplaceFileContent(path, EncodeIniText(ini.Text(), file.encoding, ToAnsi));
}

}  // namespace ostrel::win
