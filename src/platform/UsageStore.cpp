#include "platform/UsageStore.h"

#include "core/AsciiCase.h"
#include "platform/File.h"
#include "platform/Library.h"

#include <utility>

namespace ostrel::win {

namespace {

// A record is a few hundred kilobytes at most; a larger file is no record of ours.
constexpr std::uint64_t kMaxUsageBytes = 16u << 20;
// The names a file set aside may take: usage.bad.txt, then usage.bad.2.txt and on.
constexpr int kBadNames = 99;

std::u16string BadName(int n)
{
    const std::u16string_view name = texts::kUsageBadFile;
    if (n <= 1) return std::u16string(name);
    // The number before the extension: usage.bad.2.txt.
    const std::u16string_view extension = name.substr(name.rfind(u'.'));
    std::u16string numbered(name.substr(0, name.size() - extension.size()));
    numbered += u'.';
    numbered += FromW(std::to_wstring(n));
    numbered += extension;
    return numbered;
}

}  // namespace

ostrel::UsageDay LocalDay()
{
    // The local date at midnight, counted as a file time (100 ns units from 1601).
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    local.wHour = local.wMinute = local.wSecond = local.wMilliseconds = 0;
    FILETIME ft{};
    if (!::SystemTimeToFileTime(&local, &ft)) return 0;
    const ULONGLONG units = (ULONGLONG{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
    return static_cast<ostrel::UsageDay>(units / (10'000'000ull * 86'400));
}

UsageStore::UsageStore(std::u16string folder, Hooks hooks) : folder_(std::move(folder)), hooks_(std::move(hooks))
{
    if (!hooks_.today) hooks_.today = LocalDay;
}

void UsageStore::Load()
{
    if (folder_.empty()) return;
    const std::wstring path = ToW(Path());
    const FileBytes read = ReadWholeFile(path.c_str(), kMaxUsageBytes);
    if (read.outcome == FileBytes::Outcome::NotFound) return;
    if (read.outcome == FileBytes::Outcome::Read) {
        if (std::optional<ostrel::UsageTable> table = ParseUsage(read.bytes)) {
            table_ = std::move(*table);
            ++changes_;
            return;
        }
    } else if (read.outcome != FileBytes::Outcome::TooLong) {
        // Held by another program, say: it is not overwritten with a record that lacks its uses.
        writable_ = false;
        Failed(FromW(SystemErrorText(read.error)));
        return;
    }
    // Not a record: set aside under the first free name, never over another one.
    for (int n = 1; n <= kBadNames; ++n) {
        const std::wstring bad = ToW(folder_ + BadName(n));
        if (::MoveFileExW(path.c_str(), bad.c_str(), 0)) return;
        const DWORD code = ::GetLastError();
        if (code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS) {
            writable_ = false;
            Failed(FromW(SystemErrorText(code)));
            return;
        }
    }
    writable_ = false;
    Failed(FromW(SystemErrorText(ERROR_FILE_EXISTS)));
}

bool UsageStore::Used(std::u16string_view root, std::u16string_view relative)
{
    if (!table_.Use(root, relative, Today())) return false;
    ++changes_;
    unwritten_ = true;
    if (!scheduled_ && hooks_.schedule && !folder_.empty()) {
        scheduled_ = true;
        hooks_.schedule();
    }
    return true;
}

bool UsageStore::UsedFile(std::u16string_view root, std::u16string_view path)
{
    if (root.empty() || path.size() <= root.size() || !EqualsIgnoringAsciiCase(path.substr(0, root.size()), root))
        return false;
    return Used(root, path.substr(root.size()));
}

void UsageStore::Flush() noexcept
{
    scheduled_ = false;
    if (!unwritten_ || folder_.empty() || !writable_) return;
    try {
        // The user's folder is made by the first start's mark, which may not have been shown yet.
        ForceDirectories(folder_);
        ReplaceFileContent(ToW(Path()), FormatUsage(table_), Ops());
        unwritten_ = false;
    } catch (const SettingsWriteError& e) {
        Failed(e.reason);
    } catch (const std::exception&) {
        Failed(FromW(SystemErrorText(ERROR_NOT_ENOUGH_MEMORY)));
    }
}

void UsageStore::Clear()
{
    table_.Clear();
    ++changes_;
    unwritten_ = true;
    writable_ = true;  // the user chose to start afresh: whatever the file held goes
    Flush();
}

double UsageStore::ScoreAt(std::u16string_view root, std::u16string_view relative) const
{
    return table_.ScoreAt(root, relative, Today());
}

std::vector<ostrel::UsageEntry> UsageStore::Top(size_t n) const
{
    return table_.Top(n, Today());
}

void UsageStore::Failed(const std::u16string& reason) noexcept
{
    try {
        ::OutputDebugStringW(ToW(u"Ostrel: " + texts::UsageCannotSave(reason)).c_str());
        if (told_ || !hooks_.failed) return;
        told_ = true;
        hooks_.failed(reason);
    } catch (...) {
        // Out of memory: nothing more to tell it with.
    }
}

}  // namespace ostrel::win
