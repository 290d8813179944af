// The search's index cache file: any bytes are read without a fault, as a cache or as none (also
// with a checksum that fits, so that the fields behind it are reached); and a cache written from
// any files reads back as those files, while the same cache cut short or with any byte changed
// reads as none.
#include "FuzzCheck.h"
#include "core/IndexCache.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::u16string_view kRoot = u"C:\\TEMPLATES\\";

// Units from pairs of bytes (little-endian); an odd byte at the end is dropped.
std::u16string Units(std::string_view bytes)
{
    std::u16string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            static_cast<unsigned char>(bytes[i + 1]) << 8));
    return out;
}

uint64_t Number(std::string_view bytes)
{
    uint64_t value = 0;
    for (size_t k = 0; k < bytes.size() && k < 8; ++k)
        value |= uint64_t{static_cast<unsigned char>(bytes[k])} << (8 * k);
    return value;
}

// Whatever is parsed is looked into: the texts of the paths the input also names lie in its bytes.
void ParseAnything(std::string_view bytes)
{
    for (std::string candidate : {std::string(bytes), std::string(bytes) + std::string(8, '\0')}) {
        if (candidate.size() >= 8) {
            const uint64_t sum =
                ostrel::IndexCacheChecksum(std::string_view(candidate).substr(0, candidate.size() - 8));
            for (int k = 0; k < 8; ++k) candidate[candidate.size() - 8 + k] = static_cast<char>(sum >> (8 * k));
        }
        const size_t size = candidate.size();
        const std::optional<ostrel::IndexCache> cache = ostrel::IndexCache::Parse(std::move(candidate), kRoot);
        if (!cache) continue;
        FUZZ_CHECK(cache->Size() * 24 <= size);
        std::u16string text;
        for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
            const ostrel::IndexCache::File* file = cache->Find(Units(bytes.substr(at, 4)));
            if (!file) continue;
            cache->Text(*file, text);
            FUZZ_CHECK(text.size() == file->textUnits && 2 * file->textUnits <= size);
        }
    }
}

// Files from the bytes: records split at '\n', each a path (up to the first '|'), 16 bytes of
// size and time, and a text.
void RoundTrip(std::string_view bytes)
{
    struct Owned {
        std::u16string path, text;
        uint64_t size, writeTime;
    };
    std::vector<Owned> owned;
    while (!bytes.empty()) {
        const size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view record = bytes.substr(0, end);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        const size_t bar = std::min(record.find('|'), record.size());
        Owned file{Units(record.substr(0, bar)), {}, 0, 0};
        record.remove_prefix(std::min(bar + 1, record.size()));
        file.size = Number(record.substr(0, 8));
        file.writeTime = Number(record.substr(std::min<size_t>(8, record.size()), 8));
        file.text = Units(record.substr(std::min<size_t>(16, record.size())));
        owned.push_back(std::move(file));
    }
    std::vector<ostrel::CachedFileRecord> records;
    for (const Owned& f : owned) records.push_back({f.path, f.size, f.writeTime, f.text});
    const uint64_t readAt = owned.empty() ? 0 : owned.front().writeTime ^ owned.back().size;
    const std::string written = ostrel::SerializeIndexCache(kRoot, readAt, records);

    const std::optional<ostrel::IndexCache> cache = ostrel::IndexCache::Parse(written, kRoot);
    FUZZ_CHECK(cache && cache->ReadAt() == readAt && cache->Size() <= owned.size());
    std::vector<std::u16string> seen;
    std::u16string text;
    for (const Owned& f : owned) {
        const ostrel::IndexCache::File* file = cache->Find(f.path);
        FUZZ_CHECK(file);
        if (std::find(seen.begin(), seen.end(), f.path) != seen.end()) continue;  // the first one counts
        seen.push_back(f.path);
        cache->Text(*file, text);
        FUZZ_CHECK(file->size == f.size && file->writeTime == f.writeTime && text == f.text);
    }
    FUZZ_CHECK(cache->Size() == seen.size());
    FUZZ_CHECK(!ostrel::IndexCache::Parse(written, u"C:\\OTHER\\"));

    // Cut short, or one byte changed, at places the input picks.
    const size_t pick = static_cast<size_t>(readAt % written.size());
    FUZZ_CHECK(!ostrel::IndexCache::Parse(written.substr(0, pick), kRoot));
    std::string damaged = written;
    damaged[pick] = static_cast<char>(damaged[pick] ^ (1 + (readAt >> 8) % 255));
    FUZZ_CHECK(!ostrel::IndexCache::Parse(damaged, kRoot));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1)
        RoundTrip(bytes);
    else
        ParseAnything(bytes);
    return 0;
}
