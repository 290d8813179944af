#include "platform/Library.h"

#include "core/Error.h"
#include "core/Texts.h"
#include "core/Utf8.h"
#include "platform/File.h"
#include "platform/Win.h"

#include <climits>

namespace ostrel::win {

namespace {

// Calls visit(name, attributes) for each entry that a search with the pattern finds. A search
// that cannot start visits nothing.
template <typename Visit>
void ForEachEntry(const std::u16string& pattern, FINDEX_SEARCH_OPS op, Visit visit)
{
    WIN32_FIND_DATAW fd;
    UniqueFindHandle find(::FindFirstFileExW(W(pattern), FindExInfoBasic, &fd, op, nullptr, 0));
    if (!find) return;
    do {
        visit(std::u16string(reinterpret_cast<const char16_t*>(fd.cFileName)), fd.dwFileAttributes);
    } while (::FindNextFileW(find.get(), &fd));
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

std::u16string ExeFolder()
{
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) {
            buf.resize(n);
            break;
        }
        buf.resize(buf.size() * 2);  // the path was cut: try again with more room
    }
    return FromW(buf.substr(0, buf.rfind(L'\\') + 1));
}

std::vector<ostrel::Category> ScanCategories(const std::u16string& root)
{
    SortedNameList names(CompareNames);
    ForEachEntry(root + u"*", FindExSearchLimitToDirectories, [&](std::u16string&& name, DWORD attr) {
        // The limit to directories is only a hint to the file system: test the attribute here.
        if (!(attr & FILE_ATTRIBUTE_DIRECTORY) || (attr & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))) return;
        if (name == u"." || name == u"..") return;
        names.Add(std::move(name));
    });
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
    }
    return SnippetText(file.bytes);
}

std::vector<std::u16string> SnippetFileNames(const std::u16string& folder)
{
    SortedNameList names(CompareNames);
    // Every kind of file counts (hidden, system, read-only); only directories are left out.
    ForEachEntry(folder + u"*.txt", FindExSearchNameMatch, [&](std::u16string&& name, DWORD attr) {
        if (!(attr & FILE_ATTRIBUTE_DIRECTORY)) names.Add(std::move(name));
    });
    return names.TakeNames();
}

void ReadSnippets(const std::u16string& folder, const std::function<void(std::u16string&&)>& add,
                  const std::function<void(size_t count)>& found)
{
    const std::vector<std::u16string> ordered = SnippetFileNames(folder);
    if (found) found(ordered.size());
    for (const auto& name : ordered) add(ReadSnippetFile(folder + name));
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
