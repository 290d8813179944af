#include "platform/Settings.h"

#include "core/Error.h"
#include "core/Ini.h"
#include "core/SettingsChoice.h"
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
using settings_ini::kClipboardHistoryKey;
using settings_ini::kHotkeyKey;
using settings_ini::kHotkeySection;
using settings_ini::kInsertSection;
using settings_ini::kPlaceholdersKey;
using settings_ini::kRestoreClipboardKey;
constexpr std::u16string_view kRestoreDelayKey = u"RestoreDelay";
constexpr std::u16string_view kPasteSection = u"Paste";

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
// The error code is taken by the caller right after the failing call. Every failure of a write,
// its reading of the file included, is a SettingsWriteError.
[[noreturn]] void ThrowCannotOpen(const std::wstring& path, DWORD code)
{
    throw Error(texts::FileCannotOpen(FromW(FullPath(path)), FromW(SystemErrorText(code))));
}

[[noreturn]] void ThrowCannotOpenForWrite(const std::wstring& path, DWORD code)
{
    std::u16string reason = FromW(SystemErrorText(code));
    throw SettingsWriteError(texts::FileCannotOpen(FromW(FullPath(path)), reason), reason);
}

[[noreturn]] void ThrowCannotCreate(const std::wstring& path, DWORD code)
{
    std::u16string reason = FromW(SystemErrorText(code));
    throw SettingsWriteError(texts::FileCannotCreate(FromW(FullPath(path)), reason), reason);
}

// Whether a file is read for the settings or for a write, which reports its failure as its own.
enum class ReadFor { Settings, Write };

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
std::optional<std::string> ReadBytes(const std::wstring& path, ReadFor purpose)
{
    FileBytes file = ReadWholeFile(path.c_str());
    switch (file.outcome) {
        case FileBytes::Outcome::Read:
            return std::move(file.bytes);
        case FileBytes::Outcome::NotFound:
            return std::nullopt;
        case FileBytes::Outcome::CannotOpen:
        case FileBytes::Outcome::TooLong:  // no limit is given
        case FileBytes::Outcome::Stopped:  // nor a stop
        case FileBytes::Outcome::CannotRead:
            break;
    }
    if (purpose == ReadFor::Write) ThrowCannotOpenForWrite(path, file.error);
    ThrowCannotOpen(path, file.error);
}

// A missing file reads as an empty one, to be written in the ANSI code page.
IniText ReadText(const std::wstring& path, ReadFor purpose)
{
    std::optional<std::string> bytes = ReadBytes(path, purpose);
    if (!bytes) return {{}, IniEncoding::Ansi};
    return DecodeIniText(*bytes, FromAnsi);
}

// Removes a file of the write's own (the temporary file, the backup of the old one) unless it
// is to stay.
class TempFile {
public:
    explicit TempFile(std::wstring path) : path_(std::move(path)) {}
    ~TempFile()
    {
        if (!kept_) ::DeleteFileW(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const wchar_t* path() const { return path_.c_str(); }
    void Keep() { kept_ = true; }

private:
    std::wstring path_;
    bool kept_ = false;
};

bool Exists(const wchar_t* path)
{
    return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

// The final path of an existing file, or nothing when there is none. A file that exists but
// whose final path cannot be had is written under its own name.
std::optional<std::wstring> FinalPath(const std::wstring& path)
{
    // No access is asked for, so no other program's sharing mode stands in the way.
    UniqueFileHandle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return std::nullopt;
        return path;
    }
    constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    DWORD size = ::GetFinalPathNameByHandleW(file.get(), nullptr, 0, kFlags);
    if (size == 0) return path;
    std::wstring final(size, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(file.get(), final.data(), size, kFlags);
    if (n == 0 || n >= size) return path;
    final.resize(n);
    return final;
}

void WriteAll(HANDLE file, const std::string& bytes, const std::wstring& path, const WriteOps& ops)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!ops.write(file, bytes.data() + done, chunk, &written)) ThrowCannotCreate(path, ::GetLastError());
        done += written;
    }
}

BOOL ReplaceWithBackup(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup)
{
    // Where the old file's attributes or security cannot be carried over (a file system without
    // them), the size is saved all the same.
    return ::ReplaceFileW(replaced, replacement, backup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

}  // namespace

// Writes the bytes to a temporary file beside the target and puts it in the target's place once
// it is on disk: at any moment the target is either the old file or the new one, whole. Errors
// name the path the caller gave, the file the user knows.
void ReplaceFileContent(const std::wstring& path, const std::string& bytes, const WriteOps& ops)
{
    // A symbolic link stays a link: the file it points to is the one replaced.
    const std::optional<std::wstring> existing = FinalPath(path);
    const std::wstring& target = existing ? *existing : path;
    const DWORD oldAttributes = existing ? ::GetFileAttributesW(target.c_str()) : INVALID_FILE_ATTRIBUTES;
    // Wine: run as root, it replaces a read-only file without complaint, where Windows refuses; so
    // the attribute is honoured here.
    if (oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & FILE_ATTRIBUTE_READONLY))
        ThrowCannotCreate(path, ERROR_ACCESS_DENIED);

    // The process id keeps the names apart from another user's instance writing the same file;
    // a leftover of a crashed run with the same id is simply overwritten.
    const std::wstring stem = target + L"." + std::to_wstring(::GetCurrentProcessId());
    TempFile temp(stem + L".tmp");
    {
        UniqueFileHandle file(ops.createTemp(temp.path()));
        if (!file) ThrowCannotCreate(path, ::GetLastError());
        WriteAll(file.get(), bytes, path, ops);
        if (!ops.flush(file.get())) ThrowCannotCreate(path, ::GetLastError());
        if (!::CloseHandle(file.release())) ThrowCannotCreate(path, ::GetLastError());
    }

    if (!existing) {
        if (!ops.move(temp.path(), path.c_str())) ThrowCannotCreate(path, ::GetLastError());
        temp.Keep();
        return;
    }

    // Wine: its ReplaceFileW only renames, where Windows' carries the old file's attributes,
    // security and streams over to the new one; so the attributes a user sets by hand are copied
    // here as well.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (oldAttributes != INVALID_FILE_ATTRIBUTES && (oldAttributes & kKept))
        ::SetFileAttributesW(temp.path(), oldAttributes & kKept);

    // The old file goes to a backup name on the way: without one, a failure to move the new file
    // in (ERROR_UNABLE_TO_MOVE_REPLACEMENT) may leave no file at all.
    TempFile backup(stem + L".bak");
    if (!ops.replace(target.c_str(), temp.path(), backup.path())) {
        const DWORD code = ::GetLastError();
        // ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old file already has the backup's name. Should
        // it not go back, it is the one whole copy of the old content and stays where it is.
        if (!Exists(target.c_str()) && Exists(backup.path()) && !::MoveFileExW(backup.path(), target.c_str(), 0))
            backup.Keep();
        ThrowCannotCreate(path, code);
    }
    temp.Keep();
}

std::wstring SettingsPath()
{
    return ToW(ExeFolder() + texts::kSettingsFile);
}

Settings ReadSettings(const std::wstring& path)
{
    const IniFile ini(ReadText(path, ReadFor::Settings).text);
    Settings settings;
    settings.size = {ini.ReadInteger(kSection, kWidthKey, kDefaultWidth),
                     ini.ReadInteger(kSection, kHeightKey, kDefaultHeight)};
    settings.hotkey = ini.ReadString(kHotkeySection, kHotkeyKey).value_or(u"");
    settings.hotkeySetting = ostrel::ParseHotkey(settings.hotkey);
    settings.clipboardHistory = ini.ReadInteger(kInsertSection, kClipboardHistoryKey, 0) != 0;
    settings.placeholders = ini.ReadInteger(kInsertSection, kPlaceholdersKey, 0) != 0;
    settings.restoreClipboard = ini.ReadInteger(kInsertSection, kRestoreClipboardKey, 0) != 0;
    settings.restoreDelayMs =
        ostrel::RestoreDelayMs(ini.ReadInteger(kInsertSection, kRestoreDelayKey, ostrel::kRestoreDelayDefaultMs));
    std::vector<ostrel::PasteLine> pasteLines;
    for (const IniFile::Line& line : ini.SectionLines(kPasteSection))
        pasteLines.push_back({line.key, line.value, line.isKey});
    settings.pasteRules = ostrel::ParsePasteRules(pasteLines);
    return settings;
}

const WriteOps& SystemWriteOps()
{
    static const WriteOps ops{
        [](const wchar_t* path) {
            return ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        },
        [](HANDLE file, const void* data, DWORD size, DWORD* written) {
            return ::WriteFile(file, data, size, written, nullptr);
        },
        ::FlushFileBuffers,
        ReplaceWithBackup,
        [](const wchar_t* from, const wchar_t* to) {
            return ::MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        },
    };
    return ops;
}

std::wstring WriteTarget(const std::wstring& path)
{
    return FinalPath(path).value_or(path);
}

bool WriteIniEdits(const std::wstring& path, const std::function<bool(IniFile&)>& edit, const WriteOps& ops)
{
    const IniText file = ReadText(path, ReadFor::Write);
    IniFile ini(file.text);
    if (!edit(ini)) return false;
    const std::u16string text = ini.Text();
    // The code page would turn what it lacks (Japanese in code page 1252) into '?' for good.
    const bool fitsAnsi = FromAnsi(ToAnsi(text)) == text;
    const IniEncoding encoding = file.encoding == IniEncoding::Ansi && !fitsAnsi ? IniEncoding::Utf8 : file.encoding;
    ReplaceFileContent(path, EncodeIniText(text, encoding, ToAnsi), ops);
    return true;
}

void WriteSize(const std::wstring& path, int width, int height, const WriteOps& ops)
{
    WriteIniEdits(
        path,
        [&](IniFile& ini) {
            ini.WriteInteger(kSection, kWidthKey, width);
            ini.WriteInteger(kSection, kHeightKey, height);
            return true;
        },
        ops);
}

bool WriteSettings(const std::wstring& path, const SettingsChoice& shown, const SettingsChoice& chosen,
                   const WriteOps& ops)
{
    return WriteIniEdits(
        path, [&](IniFile& ini) { return ApplySettingsChoice(ini, shown, chosen); }, ops);
}

SettingsChoice ChoiceOf(const Settings& settings)
{
    return {settings.hotkey, settings.placeholders, settings.restoreClipboard, settings.clipboardHistory};
}

}  // namespace ostrel::win
