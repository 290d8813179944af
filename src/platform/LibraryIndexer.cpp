#include "platform/LibraryIndexer.h"

#include "core/SearchReading.h"
#include "core/SharedLibrary.h"
#include "platform/IndexCacheFile.h"
#include "platform/Library.h"

#include <memory>
#include <system_error>
#include <utility>

namespace ostrel::win {

std::u16string NormalizeNfc(std::u16string_view text)
{
    const int length = static_cast<int>(text.size());
    if (length == 0) return {};
    // Composition never makes a text longer than a few times its length; the system says how
    // much it needs when its guess is short.
    int room = ::NormalizeString(NormalizationC, W(text.data()), length, nullptr, 0);
    for (int attempt = 0; attempt < 3 && room > 0; ++attempt) {
        std::wstring out(static_cast<size_t>(room), L'\0');
        const int written = ::NormalizeString(NormalizationC, W(text.data()), length, out.data(), room);
        if (written > 0) {
            out.resize(static_cast<size_t>(written));
            return FromW(out);
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        room = -written;
    }
    return std::u16string(text);
}

namespace {

// Adds the snippet of file, with its text, to the index, and its record for the cache (its path
// and text filled in when the cache is written): all of them, or none when one fails.
void AddSnippet(LibraryIndex& index, std::vector<ostrel::CachedFileRecord>& records, uint32_t category,
                const SnippetFileEntry& file, std::u16string_view text)
{
    records.push_back({{}, file.size, file.writeTime, {}});
    try {
        // The name first: the snippet added after it cannot fail any more than the text alone,
        // and a snippet that is not added takes its name back.
        index.names.Add(file.name);
        try {
            index.snippets.Add(category, text);
        } catch (...) {
            index.names.RemoveLast();
            throw;
        }
    } catch (...) {
        records.pop_back();
        throw;
    }
}

// Writes the cache of the reading's index anew, or marks it as used when it holds just that.
void KeepCache(LibraryCache& cache, const LibraryIndex& index, const std::u16string& root,
               std::vector<ostrel::CachedFileRecord>& records, size_t reused)
{
    if (cache.Unchanged(records.size(), reused)) {
        cache.MarkUsed();
        return;
    }
    // Each snippet under its category folder's name (its folder without the root) and file name.
    std::vector<std::u16string> paths;
    paths.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        paths.push_back(index.folders[index.snippets.Category(i)].substr(root.size()) + std::u16string(index.names[i]));
        records[i].path = paths.back();
        records[i].text = index.snippets.Text(i);
    }
    cache.Write(records);
}

}  // namespace

std::unique_ptr<LibraryIndex> ReadLibraryForSearch(const std::u16string& root, const SearchFileReader& read,
                                                   const ostrel::ReadingStop& stop, const std::u16string& cacheFolder)
{
    const Stopped stopped = [&stop] { return stop.Requested(); };
    LibraryCache cache(cacheFolder, root, stopped);
    auto index = std::make_unique<LibraryIndex>();
    // The size and write time of each snippet's file, by snippet number, and how many of the
    // texts came from the cache.
    std::vector<ostrel::CachedFileRecord> records;
    size_t reused = 0;
    std::u16string text;
    for (const ostrel::Category& category : ScanCategories(root, stopped)) {
        const auto id = static_cast<uint32_t>(index->categories.size());
        index->categories.push_back(category.displayName);
        index->folders.push_back(category.folderPath);
        const std::vector<SnippetFileEntry> files = ListSnippetFiles(category.folderPath, stopped);
        if (cache.Enabled()) records.reserve(records.size() + files.size());
        for (const SnippetFileEntry& file : files) {
            if (stop.Requested()) throw ostrel::ReadingStopped{};
            if (ostrel::SkipForSearch(file.attributes, file.size) != ostrel::SearchSkip::None) continue;
            // Whatever fails with one file (it cannot be read or decoded, it is too long for the
            // index, memory runs short for it) leaves that file out; the reading goes on.
            try {
                const bool cached = cache.Take(category.folderName, file.name, file.size, file.writeTime, text);
                if (!cached) text = read(category.folderPath + file.name, stop);
                AddSnippet(*index, records, id, file, text);
                reused += cached;
            } catch (const ostrel::ReadingStopped&) {
                throw;
            } catch (...) {
                continue;
            }
        }
    }
    index->snippets.ShrinkToFit();
    index->names.ShrinkToFit();
    if (cache.Enabled()) {
        if (stop.Requested()) throw ostrel::ReadingStopped{};
        KeepCache(cache, *index, root, records, reused);
    }
    return index;
}

namespace {

// The reading's stack: its calls nest a few levels deep, with no large locals. Reserved, not
// committed: the default reservation (the executable's, 2 MiB) would be a large part of what the
// hidden palette holds.
constexpr SIZE_T kReaderStackBytes = 256 * 1024;

// Starts body on a thread with that stack; throws when none can be started.
void LaunchWithSmallStack(std::function<void()> body)
{
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    const auto run = [](void* p) -> DWORD {
        const std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(p));
        (*f)();
        return 0;
    };
    const UniqueHandle thread(
        ::CreateThread(nullptr, kReaderStackBytes, run, owned.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread) throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "CreateThread");
    owned.release();  // the thread owns it now
}

}  // namespace

// The snippets of part appended to index, its categories named after the shared root it was read
// from.
void AppendShared(LibraryIndex& index, const LibraryIndex& part, const std::u16string& root)
{
    const auto first = static_cast<uint32_t>(index.categories.size());
    for (size_t i = 0; i < part.categories.size(); ++i) {
        index.categories.push_back(ostrel::SharedCategoryDisplayName(root, part.categories[i]));
        index.folders.push_back(part.folders[i]);
    }
    index.snippets.Reserve(part.snippets.Size());
    for (size_t i = 0; i < part.snippets.Size(); ++i) {
        index.names.Add(part.names[i]);
        try {
            index.snippets.Add(first + part.snippets.Category(i), part.snippets.Text(i));
        } catch (...) {
            index.names.RemoveLast();
            throw;
        }
    }
}

HANDLE WatchTree(const std::u16string& root)
{
    return ::FindFirstChangeNotificationW(W(root), TRUE,
                                          FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                              FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
}

LibraryIndexer::LibraryIndexer(HWND window, UINT message, SearchFileReader read, UINT sharedMessage,
                               std::u16string cacheFolder)
    : cacheFolder_(std::move(cacheFolder)),
      read_(read ? std::move(read) : SearchFileReader([](const std::u16string& path, const ostrel::ReadingStop& stop) {
          return ReadSnippetForSearch(path, [&stop] { return stop.Requested(); });
      })),
      reader_(
          [window, message](uint64_t number, bool succeeded) {
              ::PostMessageW(window, message, static_cast<WPARAM>(number), succeeded ? 1 : 0);
          },
          LaunchWithSmallStack),
      withShared_(
          [window, sharedMessage](uint64_t number, bool succeeded) {
              ::PostMessageW(window, sharedMessage, static_cast<WPARAM>(number), succeeded ? 1 : 0);
          },
          LaunchWithSmallStack)
{
}

bool LibraryIndexer::Start(const std::u16string& root)
{
    // Watched from before the reading starts, so that a change while it reads is not missed; a
    // root on the network from the reading's thread, before it reads.
    const bool remote = IsOnNetwork(root);
    {
        std::lock_guard<std::mutex> held(watch_->lock);
        watch_->handle.reset(remote ? INVALID_HANDLE_VALUE : WatchTree(root));
    }
    lastStart_ = ::GetTickCount64();
    root_ = root;
    sharedNumber_ = 0;  // a reading with the shared libraries follows this one's index
    // The reading owns what it reads with: the root and the reader, copied.
    return reader_.Start([root, read = read_, watch = remote ? watch_ : nullptr,
                          cache = cacheFolder_](const ostrel::ReadingStop& stop) {
        // Its disk and processor use yield to the user's programs (the call fails harmlessly
        // on a thread that is already in background mode, when a start reuses it).
        ::SetThreadPriority(::GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN);
        if (watch) {
            UniqueChangeNotification made(WatchTree(root));
            std::lock_guard<std::mutex> held(watch->lock);
            if (!stop.Requested()) watch->handle = std::move(made);
        }
        return ReadLibraryForSearch(root, read, stop, cache);
    }) != 0;
}

bool LibraryIndexer::StartWithShared()
{
    if (shared_.empty()) return false;
    sharedNumber_ = withShared_.Start(
        [root = root_, shared = shared_, read = read_, cache = cacheFolder_](const ostrel::ReadingStop& stop) {
            ::SetThreadPriority(::GetCurrentThread(), THREAD_MODE_BACKGROUND_BEGIN);
            std::unique_ptr<LibraryIndex> index = ReadLibraryForSearch(root, read, stop, cache);
            // Each shared root on its own: one that cannot be read adds nothing.
            for (const std::u16string& folder : shared) {
                std::unique_ptr<LibraryIndex> part;
                try {
                    part = ReadLibraryForSearch(folder, read, stop, cache);
                } catch (const ostrel::ReadingStopped&) {
                    throw;
                } catch (...) {
                    continue;
                }
                AppendShared(*index, *part, folder);
            }
            index->snippets.ShrinkToFit();
            index->names.ShrinkToFit();
            return index;
        });
    return sharedNumber_ != 0;
}

bool LibraryIndexer::Changed() const
{
    std::lock_guard<std::mutex> held(watch_->lock);
    const bool watched = static_cast<bool>(watch_->handle);
    const bool changed = watched && ::WaitForSingleObject(watch_->handle.get(), 0) == WAIT_OBJECT_0;
    const ULONGLONG since = ::GetTickCount64() - lastStart_;
    // The shared libraries are not watched: read again as an unwatched root is.
    return ostrel::RereadAtShow(watched, changed, since) ||
           (!shared_.empty() && ostrel::RereadAtShow(false, false, since));
}

}  // namespace ostrel::win
