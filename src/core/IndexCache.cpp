/*
 * Packs snippet texts with their sizes and write times into one checksummed byte string, reads it
 * back, and judges which kept texts and which cache files are still of use. SerializeIndexCache
 * writes the fields in the very order in which IndexCache::Parse takes them through Reader, so a
 * change to one needs the same change to the other and a new kIndexCacheVersion. Parse keeps the
 * whole byte string and notes only where each text lies; Text copies one out on demand. Find's
 * result, null included, and ReadAt are what DecideCacheUse takes. File names come from
 * IndexCacheFileName, and ClassifyIndexCacheFile must accept just that pattern for RemoveAtStart
 * to work.
 */
#include "core/IndexCache.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace ostrel {

namespace {

// Eight characters without a closing zero, so sizeof kMagic is the length stored.
constexpr char kMagic[8] = {'O', 's', 't', 'r', 'I', 'd', 'x', '\x1a'};
constexpr size_t kChecksumBytes = 8;

}  // namespace

// Eight bytes at a time, each step a bijection of the state for a given word: a word changed
// changes the state, and every step after it keeps it changed.
uint64_t IndexCacheChecksum(std::string_view bytes) noexcept
{
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    // The length goes into the seed, so inputs that differ only in how many bytes they have start
    // from different states.
    uint64_t h = 0x6A09E667F3BCC909ull ^ bytes.size();
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word = 0;
        // Built lowest byte first, so the sum is the same on machines of either byte order.
        // Without the unsigned cast a byte such as 0x80 would be sign-extended and spill over the
        // higher ones.
        for (size_t k = 0; k < 8; ++k) word |= uint64_t{static_cast<unsigned char>(bytes[i + k])} << (8 * k);
        // The multiplier must stay odd: an even one would drop the top bit, and two different
        // states could then become one.
        h = std::rotl((h ^ word) * kMultiplier, 31);
    }
    for (; i < bytes.size(); ++i) h = std::rotl((h ^ static_cast<unsigned char>(bytes[i])) * kMultiplier, 31);
    return h ^ (h >> 29);
}

namespace {

void PutU32(std::string& out, uint32_t value)
{
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(value >> (8 * k)));
}

void PutU64(std::string& out, uint64_t value)
{
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<char>(value >> (8 * k)));
}

void PutUnits(std::string& out, std::u16string_view text)
{
    const size_t at = out.size();
    out.resize(at + 2 * text.size());
    if constexpr (std::endian::native == std::endian::little) {
        // The data pointer of an empty view may be null, which memcpy does not allow even for zero
        // bytes.
        if (!text.empty()) std::memcpy(out.data() + at, text.data(), 2 * text.size());
    } else {
        for (size_t i = 0; i < text.size(); ++i) {
            out[at + 2 * i] = static_cast<char>(text[i] & 0xFF);
            out[at + 2 * i + 1] = static_cast<char>(text[i] >> 8);
        }
    }
}

// The string with its length (32 bits, in units) before it.
void PutString(std::string& out, std::u16string_view text)
{
    PutU32(out, static_cast<uint32_t>(text.size()));
    PutUnits(out, text);
}

// Copies instead of pointing into the bytes, because a text may start at an odd offset. The caller
// must have checked that 2 * units bytes lie at from; out is overwritten and may be reused from
// call to call.
void GetUnits(const char* from, size_t units, std::u16string& out)
{
    out.resize(units);
    if constexpr (std::endian::native == std::endian::little) {
        if (units != 0) std::memcpy(out.data(), from, 2 * units);
    } else {
        for (size_t i = 0; i < units; ++i)
            out[i] = static_cast<char16_t>(static_cast<unsigned char>(from[2 * i]) |
                                           static_cast<unsigned char>(from[2 * i + 1]) << 8);
    }
}

// Reads the fields of a cache front to back; any field that does not fit in what is left fails
// the reader, and every later read then fails too.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool Ok() const noexcept { return ok_; }
    size_t At() const noexcept { return at_; }
    // Cannot wrap: at_ moves only in Take and Units, and both check what is left first.
    size_t Left() const noexcept { return bytes_.size() - at_; }

    // Take has already moved at_ past the field, hence at_ - width. A failed read gives 0, which
    // may also be a real value, so callers ask Ok before relying on it.
    uint64_t Number(size_t width)
    {
        if (!Take(width)) return 0;
        uint64_t value = 0;
        for (size_t k = 0; k < width; ++k)
            value |= uint64_t{static_cast<unsigned char>(bytes_[at_ - width + k])} << (8 * k);
        return value;
    }
    uint32_t U32() { return static_cast<uint32_t>(Number(4)); }
    uint64_t U64() { return Number(8); }
    // The units of a string whose length comes first: where they start, and how many.
    std::pair<size_t, size_t> Units()
    {
        const size_t units = U32();
        // Halving what is left avoids an overflow of 2 * units: with 7 bytes left, at most 3 units
        // fit.
        if (!ok_ || units > Left() / 2) {
            ok_ = false;
            return {0, 0};
        }
        const size_t from = at_;
        at_ += 2 * units;
        return {from, units};
    }
    bool Take(size_t count)
    {
        if (!ok_ || count > Left()) {
            ok_ = false;
            return false;
        }
        at_ += count;
        return true;
    }

private:
    std::string_view bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Small letters only, as IndexCacheFileName writes them; a name with capital digits is not taken
// for a cache.
bool IsHexDigit(char16_t c) noexcept
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

constexpr std::u16string_view kNameStart = u"index-";
constexpr std::u16string_view kNameEnd = u".cache";
constexpr size_t kHashDigits = 16;

}  // namespace

std::string SerializeIndexCache(std::u16string_view root, uint64_t readAt, std::span<const CachedFileRecord> files)
{
    // The terms follow the fields as written below: 36 fixed bytes plus the root, then 24 bytes
    // plus path and text for each file. A path of 5 units with a text of 10 takes 24 + 30 = 54.
    size_t room = sizeof kMagic + 4 + 8 + 4 + 2 * root.size() + 4 + kChecksumBytes;
    for (const CachedFileRecord& file : files) room += 4 + 2 * file.path.size() + 8 + 8 + 4 + 2 * file.text.size();
    std::string out;
    out.reserve(room);
    out.append(kMagic, sizeof kMagic);
    PutU32(out, kIndexCacheVersion);
    PutU64(out, readAt);
    PutString(out, root);
    PutU32(out, static_cast<uint32_t>(files.size()));
    for (const CachedFileRecord& file : files) {
        PutString(out, file.path);
        PutU64(out, file.size);
        PutU64(out, file.writeTime);
        PutString(out, file.text);
    }
    // The argument is worked out before PutU64 appends anything, so the sum covers all the bytes
    // before it and not itself.
    PutU64(out, IndexCacheChecksum(out));
    return out;
}

std::optional<IndexCache> IndexCache::Parse(std::string bytes, std::u16string_view root)
{
    if (bytes.size() < sizeof kMagic + kChecksumBytes || bytes.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const std::string_view body(bytes.data(), bytes.size() - kChecksumBytes);
    // Checked before any field is read, so damage is found here and not by a field that looks odd.
    if (Reader(std::string_view(bytes).substr(body.size())).U64() != IndexCacheChecksum(body)) return std::nullopt;

    Reader in(body);
    in.Take(sizeof kMagic);
    if (in.U32() != kIndexCacheVersion) return std::nullopt;
    IndexCache cache;
    cache.readAt_ = in.U64();
    const auto [rootAt, rootUnits] = in.Units();
    if (!in.Ok()) return std::nullopt;
    std::u16string storedRoot;
    GetUnits(bytes.data() + rootAt, rootUnits, storedRoot);
    // The file's name holds only a hash of the root, which two roots may share; the stored root
    // settles whose cache it is.
    if (storedRoot != root) return std::nullopt;

    const uint32_t count = in.U32();
    // Each file takes 24 bytes at least: no count can make the table larger than the file.
    if (!in.Ok() || count > in.Left() / 24) return std::nullopt;
    cache.files_.reserve(count);
    std::u16string path;
    for (uint32_t i = 0; i < count; ++i) {
        const auto [pathAt, pathUnits] = in.Units();
        File file;
        file.size = in.U64();
        file.writeTime = in.U64();
        const auto [textAt, textUnits] = in.Units();
        // One check serves all four reads, since a failed Reader stays failed. It must come before
        // the offsets are used.
        if (!in.Ok()) return std::nullopt;
        // body starts at the first byte of bytes, so an offset in one holds in the other.
        file.textAt = textAt;
        file.textUnits = textUnits;
        GetUnits(bytes.data() + pathAt, pathUnits, path);
        // Leaves an entry already there untouched, which makes the first of two equal paths count.
        cache.files_.try_emplace(path, file);
    }
    if (in.Left() != 0) return std::nullopt;
    // Must come last, as in and body view these bytes. The files hold offsets, not pointers,
    // because moving a short string changes its address.
    cache.bytes_ = std::move(bytes);
    return cache;
}

const IndexCache::File* IndexCache::Find(const std::u16string& path) const
{
    const auto found = files_.find(path);
    return found == files_.end() ? nullptr : &found->second;
}

void IndexCache::Text(const File& file, std::u16string& text) const
{
    // No bounds check here: Parse has checked the range, which is why file must be one of this
    // cache's own.
    GetUnits(bytes_.data() + file.textAt, file.textUnits, text);
}

CacheUse DecideCacheUse(const IndexCache::File* cached, uint64_t size, uint64_t writeTime,
                        uint64_t cacheReadAt) noexcept
{
    if (!cached || cached->size != size || cached->writeTime != writeTime || writeTime == 0) return CacheUse::Read;
    // Written too close to the reading's start, or after it (a clock of another computer's share).
    if (writeTime >= cacheReadAt || cacheReadAt - writeTime <= kCacheNearTime) return CacheUse::Read;
    return CacheUse::Reuse;
}

std::u16string IndexCacheFileName(std::u16string_view rootKey)
{
    // FNV-1a over the units.
    uint64_t h = 0xcbf29ce484222325ull;
    for (char16_t c : rootKey) {
        h = (h ^ (c & 0xFF)) * 0x100000001b3ull;
        h = (h ^ (c >> 8)) * 0x100000001b3ull;
    }
    std::u16string name(kNameStart);
    // Goes from the top four bits down and keeps leading zeros, so the name has 16 digits for any
    // hash.
    for (int shift = 60; shift >= 0; shift -= 4) name.push_back(u"0123456789abcdef"[(h >> shift) & 0xF]);
    name += kNameEnd;
    return name;
}

IndexCacheFileKind ClassifyIndexCacheFile(std::u16string_view name) noexcept
{
    // 6 + 16 + 6 = 28 units. The length test that follows also keeps the substr calls within the
    // name.
    const size_t cacheLength = kNameStart.size() + kHashDigits + kNameEnd.size();
    if (name.size() < cacheLength || !name.starts_with(kNameStart) ||
        name.substr(kNameStart.size() + kHashDigits, kNameEnd.size()) != kNameEnd)
        return IndexCacheFileKind::Other;
    const std::u16string_view digits = name.substr(kNameStart.size(), kHashDigits);
    if (!std::all_of(digits.begin(), digits.end(), IsHexDigit)) return IndexCacheFileKind::Other;
    std::u16string_view rest = name.substr(cacheLength);
    if (rest.empty()) return IndexCacheFileKind::Cache;
    // "." followed by a process id, then ".tmp" or ".bak".
    if (rest.size() < 6 || rest.front() != u'.') return IndexCacheFileKind::Other;
    const std::u16string_view end = rest.substr(rest.size() - 4);
    if (end != u".tmp" && end != u".bak") return IndexCacheFileKind::Other;
    // Drops the point in front and the four units of the ending: ".1234.tmp" has 9 units and
    // leaves the 4 of "1234".
    const std::u16string_view id = rest.substr(1, rest.size() - 5);
    const bool digitsOnly = std::all_of(id.begin(), id.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    return !id.empty() && digitsOnly ? IndexCacheFileKind::Leftover : IndexCacheFileKind::Other;
}

bool RemoveAtStart(std::u16string_view name, const std::vector<std::u16string>& namesInUse, uint64_t lastWrite,
                   uint64_t now) noexcept
{
    // A last write later than now counts as age 0; a plain subtraction would wrap to a huge age
    // and have the file removed.
    const uint64_t age = now > lastWrite ? now - lastWrite : 0;
    switch (ClassifyIndexCacheFile(name)) {
        case IndexCacheFileKind::Other:
            return false;
        case IndexCacheFileKind::Leftover:
            return age > kIndexCacheLeftoverLimit;
        case IndexCacheFileKind::Cache:
            break;
    }
    const bool inUse = std::find(namesInUse.begin(), namesInUse.end(), name) != namesInUse.end();
    return !inUse || age > kIndexCacheUnusedLimit;
}

}  // namespace ostrel
