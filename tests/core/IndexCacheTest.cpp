// The search's index cache: which files a reading takes from it, its file read back, and which
// files of its folder start-up removes.
#include "core/IndexCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ostrel::CacheUse;
using ostrel::IndexCache;
using ostrel::kFileTimeDay;
using ostrel::kFileTimeSecond;

namespace {

// A fixed time keeps the tests independent of the clock. It is the time of the cache's reading,
// and the last test takes it as the present.
constexpr uint64_t kReadAt = 133'000'000'000'000'000ull;  // some day of 2022, in file time
// Its length, 28 units, enters the byte offsets that the damage test works out.
constexpr std::u16string_view kRoot = u"C:\\USERS\\A\\OSTREL\\TEMPLATES\\";

// The texts cover a combining mark that must stay decomposed, an empty text, and a surrogate pair
// with a line break. The size is the record's own number and not the text's length: the first file
// has 6 with a text of two units.
std::string Sample()
{
    const std::vector<ostrel::CachedFileRecord> files = {
        {u"01_a\\x.txt", 6, kReadAt - kFileTimeDay, u"\u30AB\u3099"},
        {u"2_b\\empty.txt", 0, kReadAt - 2 * kFileTimeDay, u""},
        {u"2_b\\絵文字.txt", 9, kReadAt - 3 * kFileTimeDay, u"a\U0001F600\r\nb"},
    };
    return ostrel::SerializeIndexCache(kRoot, kReadAt, files);
}

// bytes with their checksum made anew after the caller changed them.
std::string Resealed(std::string bytes)
{
    // The checksum is the last 8 bytes, so they go before the sum is taken over the rest. bytes
    // must hold at least 8, or the subtraction wraps round.
    bytes.resize(bytes.size() - 8);
    const uint64_t sum = ostrel::IndexCacheChecksum(bytes);
    // Low byte first, whatever the byte order of the machine.
    for (int k = 0; k < 8; ++k) bytes.push_back(static_cast<char>(sum >> (8 * k)));
    return bytes;
}

}  // namespace

// Equal size and write time are not enough for reuse: the write time must also be known and lie
// far enough before the cache's reading. A file written close to that reading could change again
// and still show the same time.
TEST(IndexCache, AFileIsTakenFromTheCacheOnlyWhenNothingSaysItMayHaveChanged)
{
    const IndexCache::File kept{100, kReadAt - kFileTimeDay, 0, 0};
    // Exactly on the limit, which still counts as near; the next one is a single file-time unit
    // older and may be reused.
    const IndexCache::File near{100, kReadAt - ostrel::kCacheNearTime, 0, 0};
    const IndexCache::File justOutside{100, kReadAt - ostrel::kCacheNearTime - 1, 0, 0};
    const IndexCache::File after{100, kReadAt + kFileTimeSecond, 0, 0};
    // Its time equals the 0 passed in the case, yet that says nothing about a change, so the file
    // is read.
    const IndexCache::File noTime{100, 0, 0, 0};
    struct Case {
        const char* what;
        // Null stands for a file that the cache does not know.
        const IndexCache::File* cached;
        uint64_t size, writeTime;
        CacheUse use;
    } cases[] = {
        {"unchanged", &kept, 100, kept.writeTime, CacheUse::Reuse},
        {"size changed", &kept, 101, kept.writeTime, CacheUse::Read},
        {"time changed", &kept, 100, kept.writeTime + 1, CacheUse::Read},
        {"time put back", &kept, 100, kept.writeTime - kFileTimeDay, CacheUse::Read},
        {"new (not in the cache)", nullptr, 100, kept.writeTime, CacheUse::Read},
        {"written 2 s before the cache's reading began", &near, 100, near.writeTime, CacheUse::Read},
        {"written just over 2 s before it", &justOutside, 100, justOutside.writeTime, CacheUse::Reuse},
        {"written after it (another clock)", &after, 100, after.writeTime, CacheUse::Read},
        {"no write time kept by the file system", &noTime, 100, 0, CacheUse::Read},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ostrel::DecideCacheUse(c.cached, c.size, c.writeTime, kReadAt), c.use) << c.what;
}

// The expected values repeat those of Sample by hand, so a change there has to be made here too.
TEST(IndexCache, ReadsBackEveryFileWithItsTextSizeAndTime)
{
    const std::optional<IndexCache> cache = IndexCache::Parse(Sample(), kRoot);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->ReadAt(), kReadAt);
    EXPECT_EQ(cache->Size(), 3u);
    // Filled beforehand and used again for each file, to show that Text replaces what the string
    // held. The empty second file would otherwise keep the first one's text.
    std::u16string text = u"left over";
    const struct {
        const char16_t* path;
        uint64_t size, writeTime;
        std::u16string text;
    } expected[] = {
        {u"01_a\\x.txt", 6, kReadAt - kFileTimeDay, u"\u30AB\u3099"},
        {u"2_b\\empty.txt", 0, kReadAt - 2 * kFileTimeDay, u""},
        {u"2_b\\絵文字.txt", 9, kReadAt - 3 * kFileTimeDay, u"a\U0001F600\r\nb"},
    };
    for (const auto& e : expected) {
        const IndexCache::File* file = cache->Find(e.path);
        // Find gives null for an unknown path, so the test has to stop here before the pointer is
        // used.
        ASSERT_TRUE(file) << testing::PrintToString(std::u16string(e.path));
        EXPECT_EQ(file->size, e.size);
        EXPECT_EQ(file->writeTime, e.writeTime);
        cache->Text(*file, text);
        EXPECT_EQ(text, e.text);
    }
    EXPECT_FALSE(cache->Find(u"01_a\\X.txt")) << "a name of another case is another file";
    // The path must be whole, with its folder; the bare file name finds nothing.
    EXPECT_FALSE(cache->Find(u"x.txt"));

    // An empty library is a cache too.
    const std::optional<IndexCache> empty = IndexCache::Parse(ostrel::SerializeIndexCache(kRoot, kReadAt, {}), kRoot);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Size(), 0u);
}

// Parse answers with an empty optional for each of these. The first half leaves the checksum as it
// was; the second makes it anew, so that the checks behind it are reached.
TEST(IndexCache, AnythingButAWholeCacheOfThisVersionForThisRootIsNoCache)
{
    const std::string whole = Sample();
    // The bytes are intact here; only the root asked for differs from the one written in them.
    EXPECT_FALSE(IndexCache::Parse(whole, u"C:\\USERS\\A\\OSTREL\\OTHER\\"));
    EXPECT_FALSE(IndexCache::Parse("", kRoot));
    EXPECT_FALSE(IndexCache::Parse("[MainForm]\r\nWidth=650\r\n", kRoot));

    // Cut anywhere, or any byte changed.
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(IndexCache::Parse(whole.substr(0, length), kRoot)) << "cut at " << length;
    for (size_t at = 0; at < whole.size(); ++at) {
        std::string damaged = whole;
        // Flipping a bit changes the byte whatever its value, and the loop takes in the checksum's
        // own bytes as well.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        EXPECT_FALSE(IndexCache::Parse(damaged, kRoot)) << "byte " << at;
    }

    // With a checksum that fits: another version; a byte more at the end; a count of files that
    // the file cannot hold; a text longer than what is left.
    std::string other = whole;
    // The version follows the first 8 bytes, and this is its low byte.
    other[8] = static_cast<char>(ostrel::kIndexCacheVersion + 1);
    EXPECT_FALSE(IndexCache::Parse(Resealed(other), kRoot));
    std::string longer = whole;
    // Put in before the checksum, since Resealed drops the last 8 bytes and would otherwise cut
    // off the wrong ones.
    longer.insert(longer.size() - 8, 1, '\0');
    EXPECT_FALSE(IndexCache::Parse(Resealed(longer), kRoot));
    // The fixed fields take 24 bytes and the root two for each of its 28 units, so the count of
    // files stands at 24 + 56 = 80.
    const size_t countAt = 8 + 4 + 8 + 4 + 2 * kRoot.size();
    std::string counted = whole;
    // One more than the three records that Sample writes.
    counted[countAt] = 4;
    EXPECT_FALSE(IndexCache::Parse(Resealed(counted), kRoot));
    std::string textTooLong = whole;
    // Past the count, the path's length, the path's 20 bytes and 16 bytes of size and time: 80 + 4
    // + 4 + 20 + 16 = 124. A change to the layout or to Sample's first path moves this offset.
    const size_t firstTextLength = countAt + 4 + 4 + 2 * std::u16string_view(u"01_a\\x.txt").size() + 16;
    // The highest byte of the length, which then claims over a billion.
    textTooLong[firstTextLength + 3] = 0x40;
    EXPECT_FALSE(IndexCache::Parse(Resealed(textTooLong), kRoot));
    // The resealing itself gives a cache back.
    EXPECT_TRUE(IndexCache::Parse(Resealed(whole), kRoot));
}

// A file goes only if its name has exactly the form of a cache or of a cache's temporary file;
// root and age are weighed after that.
TEST(IndexCache, EachRootHasAFileOfItsOwnAndStartUpRemovesOnlyCachesNoLongerUsed)
{
    const std::u16string a = ostrel::IndexCacheFileName(u"C:\\A\\TEMPLATES\\");
    const std::u16string b = ostrel::IndexCacheFileName(u"\\\\SERVER\\TEAM\\TEMPLATES\\");
    EXPECT_EQ(a, ostrel::IndexCacheFileName(u"C:\\A\\TEMPLATES\\"));
    EXPECT_NE(a, b);
    // The name's length does not depend on the root's: 16 hex digits stand for a root of any
    // length.
    EXPECT_EQ(a.size(), std::u16string_view(u"index-0123456789abcdef.cache").size());
    EXPECT_EQ(ostrel::ClassifyIndexCacheFile(a), ostrel::IndexCacheFileKind::Cache);

    const uint64_t now = kReadAt;
    // Only a is in use, so b and the made-up cache name go even at age 0.
    const std::vector<std::u16string> inUse = {a};
    const struct {
        std::u16string name;
        // Taken from now to give the file's time; even 400 days stay far below now, so the
        // unsigned subtraction does not wrap.
        uint64_t age;
        bool removed;
    } cases[] = {
        {a, 0, false},
        {a, 29 * kFileTimeDay, false},
        {a, 31 * kFileTimeDay, true},  // not used for 30 days
        {b, 0, true},                  // a root no longer configured
        {u"index-0123456789abcdef.cache", 0, true},
        {u"index-0123456789abcdef.cache.4242.tmp", kFileTimeSecond, false},  // a write under way
        {u"index-0123456789abcdef.cache.4242.tmp", 2 * kFileTimeDay, true},  // a crashed one's
        {u"index-0123456789abcdef.cache.7.bak", 2 * kFileTimeDay, true},
        // Anything else is never touched, however old.
        {u"first-start", 400 * kFileTimeDay, false},
        {u"usage.dat", 400 * kFileTimeDay, false},
        {u"index-0123456789ABCDEF.cache", 400 * kFileTimeDay, false},
        {u"index-0123456789abcde.cache", 400 * kFileTimeDay, false},
        {u"index-0123456789abcdefa.cache", 400 * kFileTimeDay, false},
        {u"index-0123456789abcdeg.cache", 400 * kFileTimeDay, false},
        {u"index-0123456789abcdef.cache.txt", 400 * kFileTimeDay, false},
        {u"index-0123456789abcdef.cache..tmp", 400 * kFileTimeDay, false},
        {u"index-0123456789abcdef.cache.12a.tmp", 400 * kFileTimeDay, false},
        {u"index-0123456789abcdef.cachex", 400 * kFileTimeDay, false},
        {u"my-index-0123456789abcdef.cache", 400 * kFileTimeDay, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ostrel::RemoveAtStart(c.name, inUse, now - c.age, now), c.removed)
            << testing::PrintToString(c.name) << " " << c.age / kFileTimeSecond << " s";
    // A time ahead of the clock (set back since) is no age.
    EXPECT_FALSE(ostrel::RemoveAtStart(a, inUse, now + kFileTimeDay, now));
}
