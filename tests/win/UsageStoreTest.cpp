// The record of uses in the user's folder (UsageStore): read at start, written after a use by the
// replacing write, an unreadable file set aside and never overwritten, a failure told once a run.
#include "platform/File.h"
#include "platform/UsageStore.h"
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ostrel;
using namespace ostrel::win;
using ostrel::test::TempFolder;

namespace {

const std::u16string kRoot = u"C:\\Ostrel\\Templates\\";

std::string Read(const std::wstring& path)
{
    const FileBytes f = ReadWholeFile(path.c_str());
    return f.outcome == FileBytes::Outcome::Read ? f.bytes : "<none>";
}

// The names of the folder's files, in the order the system lists them.
std::vector<std::wstring> Files(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    UniqueFindHandle find(::FindFirstFileW((folder + L"*").c_str(), &fd));
    if (!find) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (::FindNextFileW(find.get(), &fd));
    std::sort(names.begin(), names.end());
    return names;
}

struct Recorder {
    int scheduled = 0;
    std::vector<std::u16string> failures;
    UsageStore::Hooks Hooks(const WriteOps* ops = nullptr)
    {
        return {.schedule = [this] { ++scheduled; },
                .failed = [this](const std::u16string& why) { failures.push_back(why); },
                .today = [] { return UsageDay{20000}; },
                .ops = ops};
    }
};

}  // namespace

TEST(UsageStore, AUseIsWrittenWhenTheScheduledFlushComesAndReadAtTheNextStart)
{
    const TempFolder folder(L"ostrel-usage");
    Recorder rec;
    {
        UsageStore store(folder.Path16(), rec.Hooks());
        store.Load();
        EXPECT_EQ(store.Table().Size(), 0u);  // no file: nothing used yet
        EXPECT_TRUE(store.UsedFile(kRoot, kRoot + u"01_挨拶\\1.txt"));
        EXPECT_TRUE(store.UsedFile(u"c:\\ostrel\\templates\\", kRoot + u"01_挨拶\\1.txt"));
        EXPECT_FALSE(store.UsedFile(kRoot, u"D:\\Shared\\a.txt"));  // outside the root: not counted
        EXPECT_FALSE(store.UsedFile(kRoot, kRoot));
        // One write asked for, however many uses come before it; nothing on disk until it comes.
        EXPECT_EQ(rec.scheduled, 1);
        EXPECT_EQ(Files(folder.Path()), std::vector<std::wstring>{});
        store.Flush();
        EXPECT_EQ(Read(folder.Path() + L"usage.txt"), FormatUsage(store.Table()));
        EXPECT_EQ(Files(folder.Path()), std::vector<std::wstring>{L"usage.txt"});  // no temporary file left
        EXPECT_TRUE(store.UsedFile(kRoot, kRoot + u"02\\x.txt"));
        EXPECT_EQ(rec.scheduled, 2);
        store.Flush();
    }
    UsageStore again(folder.Path16(), rec.Hooks());
    again.Load();
    EXPECT_DOUBLE_EQ(again.ScoreAt(kRoot, u"01_挨拶\\1.TXT"), 2);
    EXPECT_DOUBLE_EQ(again.ScoreAt(kRoot, u"02\\x.txt"), 1);
    EXPECT_EQ(again.Top(1).at(0).relative, u"01_挨拶\\1.txt");
    again.Clear();
    EXPECT_EQ(Read(folder.Path() + L"usage.txt"), std::string(kUsageHeader) + "\n");
    EXPECT_TRUE(rec.failures.empty());
}

TEST(UsageStore, AnUnreadableFileIsSetAsideUnderAFreeNameAndTheCountStartsAfresh)
{
    const TempFolder folder(L"ostrel-usage");
    Recorder rec;
    for (const char* bad : {"not a record\n", "Ostrel usage 99\n"}) {
        folder.Write(L"usage.txt", bad);
        UsageStore store(folder.Path16(), rec.Hooks());
        store.Load();
        EXPECT_EQ(store.Table().Size(), 0u);
        store.UsedFile(kRoot, kRoot + u"a.txt");
        store.Flush();
    }
    // The first bad file kept where the second could not go.
    EXPECT_EQ(Files(folder.Path()), (std::vector<std::wstring>{L"usage.bad.2.txt", L"usage.bad.txt", L"usage.txt"}));
    EXPECT_EQ(Read(folder.Path() + L"usage.bad.txt"), "not a record\n");
    EXPECT_EQ(Read(folder.Path() + L"usage.bad.2.txt"), "Ostrel usage 99\n");
    UsageStore store(folder.Path16(), rec.Hooks());
    store.Load();
    EXPECT_DOUBLE_EQ(store.ScoreAt(kRoot, u"a.txt"), 1);
    EXPECT_TRUE(rec.failures.empty());
}

TEST(UsageStore, AFailedWriteLeavesTheFileAndIsToldOnceARun)
{
    const TempFolder folder(L"ostrel-usage");
    Recorder rec;
    const std::string before = std::string(kUsageHeader) + "\n";
    folder.Write(L"usage.txt", before);
    WriteOps ops = SystemWriteOps();
    ops.write = [](HANDLE, const void*, DWORD, DWORD*) -> BOOL {
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    };
    UsageStore store(folder.Path16(), rec.Hooks(&ops));
    store.Load();
    for (int i = 0; i < 3; ++i) {
        store.UsedFile(kRoot, kRoot + u"a.txt");
        store.Flush();
    }
    ASSERT_EQ(rec.failures.size(), 1u);
    EXPECT_EQ(rec.failures[0], FromW(SystemErrorText(ERROR_DISK_FULL)));
    EXPECT_EQ(Read(folder.Path() + L"usage.txt"), before);
    EXPECT_EQ(Files(folder.Path()), std::vector<std::wstring>{L"usage.txt"});
    EXPECT_EQ(rec.scheduled, 3);  // each use after a failure asks again
}

TEST(UsageStore, WithNoUserFolderNothingIsReadOrWritten)
{
    Recorder rec;
    UsageStore store(u"", rec.Hooks());
    store.Load();
    EXPECT_TRUE(store.UsedFile(kRoot, kRoot + u"a.txt"));
    store.Flush();
    store.Clear();
    EXPECT_EQ(rec.scheduled, 0);
    EXPECT_TRUE(rec.failures.empty());
}
