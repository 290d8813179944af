#include "platform/Library.h"

#include "core/BackgroundReader.h"
#include "core/Error.h"
#include "core/SearchReading.h"
#include "core/SharedLibrary.h"
#include "core/Texts.h"
#include "core/Utf8.h"
#include "platform/File.h"
#include "platform/Win.h"

#include <algorithm>
#include <climits>

namespace ostrel::win {

namespace {

// Calls visit(name, find data) for each entry that a search with the pattern finds, asking
// stopped (when given) before each. A search that cannot start visits nothing.
template <typename Visit>
void ForEachEntry(const std::u16string& pattern, FINDEX_SEARCH_OPS op, Visit visit, const Stopped& stopped = {})
{
    WIN32_FIND_DATAW fd;
    UniqueFindHandle find(::FindFirstFileExW(W(pattern), FindExInfoBasic, &fd, op, nullptr, 0));
    if (!find) return;
    do {
        if (stopped && stopped()) throw ReadingStopped{};
        visit(std::u16string(reinterpret_cast<const char16_t*>(fd.cFileName)), fd);
    } while (::FindNextFileW(find.get(), &fd));
}

// CompareNames, asking stopped before each comparison: the sort of a folder of thousands of
// names ends early too.
SortedNameList::Compare StoppableCompare(const Stopped& stopped)
{
    if (!stopped) return CompareNames;
    return [&stopped](const std::u16string& a, const std::u16string& b) {
        if (stopped()) throw ReadingStopped{};
        return CompareNames(a, b);
    };
}

bool IsFolder(const std::u16string& path)
{
    const DWORD attr = ::GetFileAttributesW(W(path));
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

int CompareNames(const std::u16string& a, const std::u16string& b)
{
    const int r = ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, W(a), static_cast<int>(a.size()), W(b),
                                   static_cast<int>(b.size()));
    return r - CSTR_EQUAL;  // CSTR_LESS_THAN, CSTR_EQUAL, CSTR_GREATER_THAN are 1, 2, 3
}

std::u16string ExePath()
{
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) return FromW(buf.substr(0, n));
        buf.resize(buf.size() * 2);  // the path was cut: try again with more room
    }
}

std::u16string ExeFolder()
{
    const std::u16string path = ExePath();
    return path.substr(0, path.rfind(u'\\') + 1);
}

std::vector<ostrel::Category> ScanCategories(const std::u16string& root)
{
    return ScanCategories(root, Stopped{});
}

std::vector<ostrel::Category> ScanCategories(const std::u16string& root, const Stopped& stopped)
{
    SortedNameList names(StoppableCompare(stopped));
    ForEachEntry(
        root + u"*", FindExSearchLimitToDirectories,
        [&](std::u16string&& name, const WIN32_FIND_DATAW& fd) {
            // The limit to directories is only a hint to the file system: test the attribute here.
            const DWORD attr = fd.dwFileAttributes;
            if (!(attr & FILE_ATTRIBUTE_DIRECTORY) || (attr & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))) return;
            if (name == u"." || name == u"..") return;
            names.Add(std::move(name));
        },
        stopped);
    return MakeCategories(names.TakeNames(), root);
}

std::u16string ReadSnippetFile(const std::u16string& path)
{
    // A snippet is an int-sized text: a file of 2 GiB or more is refused before it is read.
    FileBytes file = ReadWholeFile(W(path), INT_MAX);
    switch (file.outcome) {
        case FileBytes::Outcome::Read:
            break;
        case FileBytes::Outcome::NotFound:
            throw Error(texts::FileNotFound(path));
        case FileBytes::Outcome::CannotOpen:
            throw Error(texts::FileCannotOpen(path, FromW(SystemErrorText(file.error))) + u" " + texts::PathLine(path));
        case FileBytes::Outcome::TooLong:
            throw Error(texts::FileTooLong(path));
        case FileBytes::Outcome::CannotRead:
            throw Error(FromW(SystemErrorText(file.error)) + texts::PathLine(path));
        case FileBytes::Outcome::Stopped:
            throw ReadingStopped{};
    }
    return SnippetText(file.bytes);
}

std::u16string ReadSnippetForSearch(const std::u16string& path, const Stopped& stopped,
                                    const std::function<void()>& whileOpen)
{
    // Read, write and delete shared: an editor saving the file or a file manager renaming it
    // meanwhile is never refused. Its content as it was when opened is read; a text that an
    // editor is halfway through writing may not decode and is left out until the next reading.
    constexpr DWORD kOpenNoRecall = 0x00100000;  // FILE_FLAG_OPEN_NO_RECALL
    ReadOptions options;
    options.maxBytes = ostrel::kSearchFileLimit;
    options.share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    options.flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | kOpenNoRecall;
    options.chunk = 256u << 10;
    options.stopped = stopped;
    options.whileOpen = whileOpen;
    FileBytes file = ReadWholeFile(W(path), options);
    switch (file.outcome) {
        case FileBytes::Outcome::Read:
            return SnippetText(file.bytes);
        case FileBytes::Outcome::Stopped:
            throw ReadingStopped{};
        case FileBytes::Outcome::TooLong:
            throw Error(texts::FileTooLong(path));
        case FileBytes::Outcome::NotFound:
        case FileBytes::Outcome::CannotOpen:
        case FileBytes::Outcome::CannotRead:
            break;
    }
    throw Error(FromW(SystemErrorText(file.error)) + texts::PathLine(path));
}

std::vector<std::u16string> SnippetFileNames(const std::u16string& folder)
{
    SortedNameList names(CompareNames);
    // Every kind of file counts (hidden, system, read-only); only directories are left out.
    ForEachEntry(folder + u"*.txt", FindExSearchNameMatch, [&](std::u16string&& name, const WIN32_FIND_DATAW& fd) {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.Add(std::move(name));
    });
    return names.TakeNames();
}

std::vector<SnippetFileEntry> ListSnippetFiles(const std::u16string& folder, const Stopped& stopped)
{
    std::vector<SnippetFileEntry> entries;
    ForEachEntry(
        folder + u"*.txt", FindExSearchNameMatch,
        [&](std::u16string&& name, const WIN32_FIND_DATAW& fd) {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return;
            entries.push_back({std::move(name), fd.dwFileAttributes,
                               (uint64_t{fd.nFileSizeHigh} << 32) | fd.nFileSizeLow,
                               (uint64_t{fd.ftLastWriteTime.dwHighDateTime} << 32) | fd.ftLastWriteTime.dwLowDateTime});
        },
        stopped);
    // The order and the choice among equal names of SortedNameList, which SnippetFileNames uses.
    const SortedNameList::Compare compare = StoppableCompare(stopped);
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const SnippetFileEntry& a, const SnippetFileEntry& b) { return compare(a.name, b.name) < 0; });
    entries.erase(
        std::unique(entries.begin(), entries.end(),
                    [&](const SnippetFileEntry& a, const SnippetFileEntry& b) { return compare(a.name, b.name) == 0; }),
        entries.end());
    return entries;
}

void ReadSnippets(const std::u16string& folder,
                  const std::function<void(std::u16string&& text, const std::u16string& name)>& add,
                  const std::function<void(size_t count)>& found)
{
    const std::vector<std::u16string> ordered = SnippetFileNames(folder);
    if (found) found(ordered.size());
    for (const auto& name : ordered) add(ReadSnippetFile(folder + name), name);
}

bool IsOnNetwork(const std::u16string& path)
{
    if (ostrel::IsUncPath(path)) return true;
    if (path.size() < 2 || path[1] != u':') return false;
    const std::u16string drive = path.substr(0, 2) + u"\\";
    return ::GetDriveTypeW(W(drive)) == DRIVE_REMOTE;
}

std::vector<ostrel::Category> ScanRoot(const std::u16string& root, const Stopped& stopped)
{
    const DWORD attr = ::GetFileAttributesW(W(root));
    if (attr == INVALID_FILE_ATTRIBUTES) {
        std::u16string reason = FromW(SystemErrorText(::GetLastError()));
        throw Error(reason.empty() ? std::u16string(texts::kUnexpected) : reason);
    }
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY)) throw Error(FromW(SystemErrorText(ERROR_DIRECTORY)));
    return ScanCategories(root, stopped);
}

bool ForceDirectories(const std::u16string& path) noexcept
{
    try {
        std::u16string dir = path;
        while (!dir.empty() && (dir.back() == u'\\' || dir.back() == u'/')) dir.pop_back();
        if (dir.empty()) return false;
        if (IsFolder(dir)) return true;
        const size_t cut = dir.find_last_of(u"\\/");
        // A parent that cannot be made leaves CreateDirectoryW to fail below.
        if (cut != std::u16string::npos && cut > 0) ForceDirectories(dir.substr(0, cut));
        if (::CreateDirectoryW(W(dir), nullptr)) return true;
        return ::GetLastError() == ERROR_ALREADY_EXISTS && IsFolder(dir);
    } catch (...) {
        return false;  // out of memory
    }
}

}  // namespace ostrel::win
