#pragma once
// What the search's background reading keeps of one library root between two starts, in a file of
// the user's own: for each snippet file the search took a text from, where it lies under the root
// (its category folder's name, "\", its file name), its size and last write time as the folder's
// listing gave them, and that text. The next reading lists the folders as always and reads again
// only the files that may have changed since (DecideCacheUse); the texts of the others come from
// here, so that what the index holds is what a reading of every file would give.
//
// The file: a header (a magic, the format's version, the time the reading that wrote it began and
// the root it is of), the files one after another, and a checksum of everything before it. Numbers
// are little-endian, texts UTF-16LE. A file that is not whole, of another version or another root,
// or damaged in any byte, is no cache: the reading reads every file and writes a new one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ostrel {

// Times are file times: 100 ns units since 1601 (UTC).
inline constexpr uint64_t kFileTimeSecond = 10'000'000;
inline constexpr uint64_t kFileTimeDay = 86'400 * kFileTimeSecond;

// A file written this close before the reading that kept it began (or any time after) may have
// been written again since within the same tick of its file system's clock (FAT's is 2 s), its
// size and time unchanged: it is read again.
inline constexpr uint64_t kCacheNearTime = 2 * kFileTimeSecond;

inline constexpr uint32_t kIndexCacheVersion = 1;
// A cache longer than this is neither read nor written (the library is then read whole each time).
inline constexpr uint64_t kIndexCacheMaxBytes = uint64_t{1} << 30;

// One file as the cache keeps it, for writing one.
struct CachedFileRecord {
    std::u16string_view path;  // under the root: category folder's name, "\", file name
    uint64_t size = 0;
    uint64_t writeTime = 0;
    std::u16string_view text;
};

// The cache of root (its key: see the platform's reading) written by a reading that began at
// readAt, holding files.
std::string SerializeIndexCache(std::u16string_view root, uint64_t readAt, std::span<const CachedFileRecord> files);

// The checksum a cache ends with, of the bytes before it (8 bytes, little-endian). Any change to
// one 8-byte word of them changes it.
uint64_t IndexCacheChecksum(std::string_view bytes) noexcept;

// A cache read back.
class IndexCache {
public:
    struct File {
        uint64_t size = 0;
        uint64_t writeTime = 0;
        size_t textAt = 0;  // the text's first byte in the cache's bytes
        size_t textUnits = 0;
    };

    // The cache in bytes when they are a whole, undamaged cache of this version for root; nothing
    // for any other bytes. Of two files of the same path the first counts.
    static std::optional<IndexCache> Parse(std::string bytes, std::u16string_view root);

    // When the reading that wrote it began.
    uint64_t ReadAt() const noexcept { return readAt_; }
    size_t Size() const noexcept { return files_.size(); }
    // The file kept at path, or null.
    const File* Find(const std::u16string& path) const;
    // The text kept of file (one of this cache's), into text.
    void Text(const File& file, std::u16string& text) const;

private:
    IndexCache() = default;
    std::string bytes_;
    uint64_t readAt_ = 0;
    std::unordered_map<std::u16string, File> files_;
};

enum class CacheUse {
    Reuse,  // the text kept is the file's text
    Read,   // the file is to be read
};

// Whether the reading takes a file's text from the cache: only when the cache has the file (cached
// is not null) at the same size and write time, and that time lies more than kCacheNearTime before
// the cache's reading began. A write time of 0 (a file system that keeps none) is never trusted.
CacheUse DecideCacheUse(const IndexCache::File* cached, uint64_t size, uint64_t writeTime,
                        uint64_t cacheReadAt) noexcept;

// The name of the cache file of a root (its key): "index-" followed by 16 hexadecimal digits of a
// hash of the key, then ".cache".
std::u16string IndexCacheFileName(std::u16string_view rootKey);

// What a file of the cache's folder is to the caches.
enum class IndexCacheFileKind {
    Other,     // not of the caches' naming: never touched
    Cache,     // a cache ("index-<16 digits>.cache")
    Leftover,  // a write's temporary file or backup ("index-<16 digits>.cache.<digits>.tmp" or ".bak")
};
IndexCacheFileKind ClassifyIndexCacheFile(std::u16string_view name) noexcept;

// A cache not used for this long is removed at start-up; a leftover of a write, after this.
inline constexpr uint64_t kIndexCacheUnusedLimit = 30 * kFileTimeDay;
inline constexpr uint64_t kIndexCacheLeftoverLimit = kFileTimeDay;

// Whether start-up removes the file named name of the cache's folder, last written (a cache is
// marked so each time it is used) at lastWrite, when now is now: a cache whose name is none of
// namesInUse (the caches of the roots configured) or that has not been used for
// kIndexCacheUnusedLimit; a leftover older than kIndexCacheLeftoverLimit; nothing else, ever.
bool RemoveAtStart(std::u16string_view name, const std::vector<std::u16string>& namesInUse, uint64_t lastWrite,
                   uint64_t now) noexcept;

}  // namespace ostrel
