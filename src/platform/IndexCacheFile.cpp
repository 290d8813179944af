#include "platform/IndexCacheFile.h"

#include "core/BackgroundReader.h"
#include "platform/File.h"
#include "platform/Library.h"
#include "platform/Settings.h"

#include <mutex>

namespace ostrel::win {

namespace {

uint64_t FileTimeValue(const FILETIME& t) noexcept
{
    return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
}

std::u16string WithBackslash(std::u16string path)
{
    if (path.empty() || path.back() != u'\\') path.push_back(u'\\');
    return path;
}

// The cache's bytes, or nothing when there is no file that can be read whole.
std::optional<std::string> ReadCacheBytes(const std::u16string& path, const Stopped& stopped)
{
    ReadOptions options;
    options.maxBytes = ostrel::kIndexCacheMaxBytes;
    // Another instance of the program may put a new cache in its place meanwhile: this one reads
    // the old one to its end.
    options.share = FILE_SHARE_READ | FILE_SHARE_DELETE;
    options.flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN;
    options.chunk = 1u << 20;
    options.stopped = stopped;
    FileBytes file = ReadWholeFile(W(path), options);
    if (file.outcome == FileBytes::Outcome::Stopped) throw ostrel::ReadingStopped{};
    if (file.outcome != FileBytes::Outcome::Read) return std::nullopt;
    return std::move(file.bytes);
}

// The writes of this process, one at a time: a reading abandoned while it writes the cache of a
// root and the reading that replaced it would otherwise share a temporary file.
std::mutex& WriteLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

uint64_t FileTimeNow() noexcept
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return FileTimeValue(now);
}

std::u16string IndexCacheKey(const std::u16string& root)
{
    // A root on the network is taken as written: its long form would ask the network (start-up
    // computes the keys on the GUI thread), and shares seldom have short names.
    const std::wstring path = ToW(WithBackslash(IsOnNetwork(root) ? root : LongPath(root)));
    if (path.empty()) return {};
    const int length = static_cast<int>(path.size());
    std::wstring upper(path.size(), L'\0');
    if (::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path.c_str(), length, upper.data(), length, nullptr,
                        nullptr, 0) != length)
        return FromW(path);
    return FromW(upper);
}

std::u16string IndexCachePath(const std::u16string& folder, const std::u16string& root)
{
    return WithBackslash(folder) + ostrel::IndexCacheFileName(IndexCacheKey(root));
}

LibraryCache::LibraryCache(const std::u16string& folder, const std::u16string& root, const Stopped& stopped)
    : began_(FileTimeNow())
{
    if (folder.empty()) return;
    key_ = IndexCacheKey(root);
    path_ = WithBackslash(folder) + ostrel::IndexCacheFileName(key_);
    std::optional<std::string> bytes = ReadCacheBytes(path_, stopped);
    if (bytes) cache_ = ostrel::IndexCache::Parse(std::move(*bytes), key_);
}

bool LibraryCache::Take(std::u16string_view folderName, std::u16string_view fileName, uint64_t size, uint64_t writeTime,
                        std::u16string& text)
{
    if (!cache_) return false;
    lookup_.assign(folderName);
    lookup_ += u'\\';
    lookup_ += fileName;
    const ostrel::IndexCache::File* file = cache_->Find(lookup_);
    if (ostrel::DecideCacheUse(file, size, writeTime, cache_->ReadAt()) != ostrel::CacheUse::Reuse) return false;
    cache_->Text(*file, text);
    return true;
}

bool LibraryCache::Unchanged(size_t files, size_t reused) const noexcept
{
    return cache_ && files == reused && reused == cache_->Size();
}

void LibraryCache::MarkUsed() const noexcept
{
    if (path_.empty()) return;
    const UniqueFileHandle file(::CreateFileW(W(path_), FILE_WRITE_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    if (!file || !::SetFileTime(file.get(), nullptr, nullptr, &now))
        ::OutputDebugStringW(L"Ostrel: the search's cache could not be marked as used");
}

void LibraryCache::Write(std::span<const ostrel::CachedFileRecord> files) noexcept
{
    if (path_.empty()) return;
    cache_.reset();
    try {
        const std::string bytes = ostrel::SerializeIndexCache(key_, began_, files);
        if (bytes.size() > ostrel::kIndexCacheMaxBytes) return;
        ForceDirectories(path_.substr(0, path_.rfind(u'\\') + 1));
        const std::lock_guard<std::mutex> held(WriteLock());
        ReplaceFileContent(ToW(path_), bytes);
    } catch (...) {
        // The next reading reads the files again; the search has its index all the same.
        ::OutputDebugStringW(L"Ostrel: the search's cache could not be written");
    }
}

void RemoveStaleIndexCaches(const std::u16string& userFolder, const std::vector<std::u16string>& rootsInUse)
{
    if (userFolder.empty()) return;
    const std::u16string folder = WithBackslash(userFolder);
    std::vector<std::u16string> inUse;
    for (const std::u16string& root : rootsInUse) inUse.push_back(ostrel::IndexCacheFileName(IndexCacheKey(root)));
    const uint64_t now = FileTimeNow();
    // Only names the caches' pattern starts with are listed; each is checked in full before it goes.
    WIN32_FIND_DATAW fd;
    const UniqueFindHandle find(
        ::FindFirstFileExW(W(folder + u"index-*"), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr, 0));
    if (!find) return;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::u16string name = FromW(fd.cFileName);
        if (ostrel::RemoveAtStart(name, inUse, FileTimeValue(fd.ftLastWriteTime), now) &&
            !::DeleteFileW(W(folder + name)))
            ::OutputDebugStringW(L"Ostrel: an unused cache of the search could not be removed");
    } while (::FindNextFileW(find.get(), &fd));
}

}  // namespace ostrel::win
