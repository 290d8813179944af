#pragma once
// The search's index caches on disk (core/IndexCache.h): one file a library root in the user's
// folder of the program, read as a reading for the search begins and written when it ends.
#include "core/IndexCache.h"
#include "platform/Library.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ostrel::win {

// The current time as a file time.
uint64_t FileTimeNow() noexcept;

// What names a root's cache: the root in its long form, upper-cased as the file system compares
// names, ending in "\". Two spellings of one folder give one key.
std::u16string IndexCacheKey(const std::u16string& root);

// Where the cache of root lies in folder (which ends in "\").
std::u16string IndexCachePath(const std::u16string& folder, const std::u16string& root);

// The cache of one root as one reading uses it. Whatever goes wrong with the file (missing,
// unreadable, damaged, of another version) leaves the reading with no texts from it; a cache that
// cannot be written is not written. Neither is ever an error of the reading.
class LibraryCache {
public:
    // Reads the cache of root from folder; no cache at all when folder is empty. Asks stopped
    // between two chunks of the file (throws ostrel::ReadingStopped).
    LibraryCache(const std::u16string& folder, const std::u16string& root, const Stopped& stopped);

    // The time the reading began, which the next reading's cache weighs write times against.
    uint64_t ReadingBegan() const noexcept { return began_; }

    // Whether the text of the file of the category folder named folderName is taken from the
    // cache (ostrel::DecideCacheUse) rather than read: then it is in text.
    bool Take(std::u16string_view folderName, std::u16string_view fileName, uint64_t size, uint64_t writeTime,
              std::u16string& text);

    bool Enabled() const noexcept { return !path_.empty(); }

    // Whether an index of files snippets, reused of them taken from the cache, holds just what the
    // cache held: then the cache is only marked as used, else written anew.
    bool Unchanged(size_t files, size_t reused) const noexcept;
    // Sets the cache's write time, which tells start-up when it was last used.
    void MarkUsed() const noexcept;
    // Writes files as the cache of the reading, the cache read dropped first.
    void Write(std::span<const ostrel::CachedFileRecord> files) noexcept;

private:
    std::u16string path_;  // empty: no cache
    std::u16string key_;
    uint64_t began_ = 0;
    std::optional<ostrel::IndexCache> cache_;
    std::u16string lookup_;  // the path of the file looked up, kept for its room
};

// Removes from userFolder the index caches of roots that are not among rootsInUse, those not used
// for 30 days, and what a write of one left behind; no other file. Nothing when userFolder is empty.
void RemoveStaleIndexCaches(const std::u16string& userFolder, const std::vector<std::u16string>& rootsInUse);

}  // namespace ostrel::win
