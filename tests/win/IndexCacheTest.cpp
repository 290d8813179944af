// The search's index cache on disk: a reading of a library that has not changed reads no file,
// one that has reads what changed, a cache that cannot be used is written anew, the index is the
// one a reading of every file gives, and start-up removes only caches no longer used.
#include "core/IndexCache.h"
#include "core/SearchReading.h"
#include "platform/File.h"
#include "platform/IndexCacheFile.h"
#include "platform/LibraryIndexer.h"
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace {

using ostrel::kFileTimeDay;
using ostrel::kFileTimeSecond;
using ostrel::test::TempFolder;
using ostrel::win::FileTimeNow;

void SetWriteTime(const std::wstring& path, uint64_t time)
{
    const ostrel::win::UniqueFileHandle file(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const FILETIME t{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    ASSERT_TRUE(file && ::SetFileTime(file.get(), nullptr, nullptr, &t)) << ::GetLastError();
}

uint64_t WriteTime(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
}

std::string Bytes(const std::wstring& path)
{
    std::string bytes;
    ostrel::win::UniqueFileHandle f(
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size{};
    if (!f || !::GetFileSizeEx(f.get(), &size)) return bytes;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    ::ReadFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    bytes.resize(got);
    return bytes;
}

// A library whose files were written an hour ago (as a library's are: a file written in the last
// seconds before a reading is read again by the next one), and a user folder for its cache.
class CachedLibrary {
public:
    CachedLibrary() : root_(L"ostrel-cache-root"), user_(L"ostrel-cache-user")
    {
        root_.MakeFolder(L"01_a");
        root_.MakeFolder(L"2_b");
        Write(L"01_a\\x.txt", "\xe3\x82\xab\xe3\x82\x99");  // カ and the combining voiced mark
        Write(L"01_a\\y.txt", "\xef\xbb\xbfwith a mark\r\n");
        Write(L"2_b\\1.txt", "b-one");
        Write(L"2_b\\2.txt", "\xff\xfe not UTF-8");  // left out, read each time
        Write(L"2_b\\3.txt", "b-three");
        Write(L"2_b\\big.txt", std::string(ostrel::kSearchFileLimit + 1, 'x'));  // never read
    }

    // A file of the library, dated back by an hour and a few seconds.
    void Write(const std::wstring& relative, std::string_view bytes, uint64_t earlier = 0)
    {
        root_.Write(relative, bytes);
        SetWriteTime(root_.Path() + relative, FileTimeNow() - 3600 * kFileTimeSecond - earlier);
    }

    // A reading with the cache (or none), and the files it read, by their paths under the root.
    std::unique_ptr<ostrel::win::LibraryIndex> Read(std::vector<std::u16string>& read, bool cached = true) const
    {
        read.clear();
        std::atomic<uint64_t> latest{1};
        const ostrel::ReadingStop stop(latest, 1);
        const auto reader = [&](const std::u16string& path, const ostrel::ReadingStop& s) {
            read.push_back(path.substr(root_.Path16().size()));
            return ostrel::win::ReadSnippetForSearch(path, [&s] { return s.Requested(); });
        };
        return ostrel::win::ReadLibraryForSearch(Root(), reader, stop, cached ? user_.Path16() : std::u16string());
    }

    std::u16string Root() const { return root_.Path16(); }
    const TempFolder& Files() const { return root_; }
    const TempFolder& User() const { return user_; }
    std::wstring CachePath() const { return ostrel::win::ToW(ostrel::win::IndexCachePath(user_.Path16(), Root())); }

private:
    TempFolder root_, user_;
};

// What the search would find and show: each snippet's category, file and text.
std::vector<std::u16string> Contents(const ostrel::win::LibraryIndex& index)
{
    std::vector<std::u16string> contents;
    for (size_t i = 0; i < index.snippets.Size(); ++i)
        contents.push_back(std::u16string(index.Caption(i)) + u"|" + index.FilePath(i) + u"|" +
                           std::u16string(index.Text(i)));
    return contents;
}

using Paths = std::vector<std::u16string>;

Paths Sorted(Paths paths)
{
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

TEST(IndexCache, AReadingReadsOnlyTheFilesThatChangedAndGivesTheIndexOfAFreshReading)
{
    CachedLibrary library;
    Paths read;
    auto first = library.Read(read);
    EXPECT_EQ(Sorted(read), (Paths{u"01_a\\x.txt", u"01_a\\y.txt", u"2_b\\1.txt", u"2_b\\2.txt", u"2_b\\3.txt"}));
    const std::vector<std::u16string> fresh = Contents(*first);
    ASSERT_EQ(fresh.size(), 4u);
    EXPECT_EQ(fresh, Contents(*library.Read(read, false)));
    const std::wstring cacheName = library.CachePath().substr(library.User().Path().size());
    EXPECT_EQ(ostrel::ClassifyIndexCacheFile(ostrel::win::FromW(cacheName)), ostrel::IndexCacheFileKind::Cache);
    EXPECT_TRUE(ostrel::win::FileExists(ostrel::win::FromW(library.CachePath())));

    // Nothing changed: only the file that is left out is read again.
    auto second = library.Read(read);
    EXPECT_EQ(read, Paths{u"2_b\\2.txt"});
    EXPECT_EQ(Contents(*second), fresh);

    // Edited: one file longer (its time as it was), one of the same size with another time; one
    // new, one gone. Exactly those are read; the rest comes from the cache.
    const uint64_t oneTime = WriteTime(library.Files().Path() + L"2_b\\1.txt");
    library.Write(L"2_b\\1.txt", "b-one, longer");
    SetWriteTime(library.Files().Path() + L"2_b\\1.txt", oneTime);
    library.Write(L"2_b\\3.txt", "B-THREE", 5 * kFileTimeSecond);
    library.Write(L"01_a\\z.txt", "a-new");
    ASSERT_TRUE(::DeleteFileW((library.Files().Path() + L"01_a\\y.txt").c_str()));
    auto edited = library.Read(read);
    EXPECT_EQ(Sorted(read), (Paths{u"01_a\\z.txt", u"2_b\\1.txt", u"2_b\\2.txt", u"2_b\\3.txt"}));
    EXPECT_EQ(Contents(*edited), Contents(*library.Read(read, false)));
    EXPECT_EQ(Contents(*edited)[1], u"a|" + library.Root() + u"01_a\\z.txt|a-new");
    library.Read(read);
    EXPECT_EQ(read, Paths{u"2_b\\2.txt"}) << "what was read is kept";

    // A file written just before a reading began may be written again within the same tick of the
    // file system's clock: the next reading reads it again, and once it is older, no more.
    library.Files().Write(L"01_a\\x.txt", "now");
    SetWriteTime(library.Files().Path() + L"01_a\\x.txt", FileTimeNow());
    library.Read(read);
    EXPECT_EQ(Sorted(read), (Paths{u"01_a\\x.txt", u"2_b\\2.txt"}));
    auto again = library.Read(read);
    EXPECT_EQ(Sorted(read), (Paths{u"01_a\\x.txt", u"2_b\\2.txt"}));
    EXPECT_EQ(Contents(*again), Contents(*library.Read(read, false)));
    library.Write(L"01_a\\x.txt", "now");
    library.Read(read);
    library.Read(read);
    EXPECT_EQ(read, Paths{u"2_b\\2.txt"});
}

TEST(IndexCache, ACacheThatCannotBeUsedIsReadThroughAndWrittenAnew)
{
    CachedLibrary library;
    Paths read;
    const std::vector<std::u16string> fresh = Contents(*library.Read(read));
    const std::string whole = Bytes(library.CachePath());
    ASSERT_GT(whole.size(), 100u);

    std::string otherVersion = whole;
    otherVersion[8] = static_cast<char>(ostrel::kIndexCacheVersion + 1);
    otherVersion.resize(otherVersion.size() - 8);
    const uint64_t sum = ostrel::IndexCacheChecksum(otherVersion);
    for (int k = 0; k < 8; ++k) otherVersion.push_back(static_cast<char>(sum >> (8 * k)));
    std::string damaged = whole;
    damaged[whole.size() / 2] ^= 0x20;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a byte changed", damaged},
        {"cut short", whole.substr(0, whole.size() - 1)},
        {"another version", otherVersion},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        library.User().Write(library.CachePath().substr(library.User().Path().size()), c.bytes);
        auto index = library.Read(read);
        EXPECT_EQ(read.size(), 5u) << c.what << ": every file read";
        EXPECT_EQ(Contents(*index), fresh) << c.what;
        library.Read(read);
        EXPECT_EQ(read, Paths{u"2_b\\2.txt"}) << c.what << ": written anew";
    }

    // Another spelling of the same root (its case, a missing backslash) has the same cache.
    std::u16string other = library.Root();
    other.pop_back();
    std::transform(other.begin(), other.end(), other.begin(),
                   [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; });
    EXPECT_EQ(ostrel::win::IndexCachePath(library.User().Path16(), other),
              ostrel::win::IndexCachePath(library.User().Path16(), library.Root()));
}

TEST(IndexCache, StartUpRemovesTheCachesOfRootsNotInUseAndOfThoseUnusedFor30DaysAndNothingElse)
{
    CachedLibrary library, other, old;
    Paths read;
    // All three caches in one user folder.
    const std::u16string user = library.User().Path16();
    for (const CachedLibrary* l : {&library, &other, &old}) {
        std::atomic<uint64_t> latest{1};
        ostrel::win::ReadLibraryForSearch(
            l->Root(), ostrel::win::SearchFileReader([](const std::u16string& path, const ostrel::ReadingStop&) {
                return ostrel::win::ReadSnippetForSearch(path, {});
            }),
            ostrel::ReadingStop(latest, 1), user);
    }
    const std::wstring folder = library.User().Path();
    const auto cacheOf = [&](const CachedLibrary& l) {
        return ostrel::win::ToW(ostrel::win::IndexCachePath(user, l.Root()));
    };
    const uint64_t monthAgo = FileTimeNow() - 31 * kFileTimeDay;
    SetWriteTime(cacheOf(old), monthAgo);
    // A cache used is marked so: its library read again, unchanged, a month after.
    SetWriteTime(cacheOf(library), monthAgo);
    library.Read(read);
    EXPECT_EQ(read, Paths{u"2_b\\2.txt"});
    EXPECT_GT(WriteTime(cacheOf(library)), FileTimeNow() - kFileTimeDay);

    // Other files of the folder, old ones too, and a folder of a cache's name.
    const std::vector<std::wstring> others = {L"first-start", L"usage.dat", L"index-notes.txt",
                                              L"index-0123456789abcdef.cache.txt", L"INDEX-0123456789ABCDEF.CACHE"};
    for (const std::wstring& name : others) {
        library.User().Write(name, "kept");
        SetWriteTime(folder + name, FileTimeNow() - 400 * kFileTimeDay);
    }
    library.User().MakeFolder(L"index-fedcba9876543210.cache");
    // What a crashed write left behind a day ago.
    const std::wstring leftover = cacheOf(other) + L".12345.tmp";
    library.User().Write(leftover.substr(folder.size()), "half");
    SetWriteTime(leftover, FileTimeNow() - 2 * kFileTimeDay);

    ostrel::win::RemoveStaleIndexCaches(user, {library.Root(), old.Root()});
    EXPECT_TRUE(ostrel::win::FileExists(ostrel::win::FromW(cacheOf(library))));
    EXPECT_FALSE(ostrel::win::FileExists(ostrel::win::FromW(cacheOf(other)))) << "its root is no longer in use";
    EXPECT_FALSE(ostrel::win::FileExists(ostrel::win::FromW(cacheOf(old)))) << "not used for 30 days";
    EXPECT_FALSE(ostrel::win::FileExists(ostrel::win::FromW(leftover)));
    for (size_t i = 0; i < others.size(); ++i)
        EXPECT_TRUE(ostrel::win::FileExists(ostrel::win::FromW(folder + others[i]))) << "the other file " << i;
    EXPECT_NE(::GetFileAttributesW((folder + L"index-fedcba9876543210.cache").c_str()), INVALID_FILE_ATTRIBUTES);
    ostrel::win::RemoveStaleIndexCaches(u"", {});  // no user folder: nothing
}
