// The start-up checks of the program's folder, and the per-user folder's first-start mark.
#include "platform/StartChecks.h"

#include "core/Texts.h"
#include "platform/File.h"
#include "support/win/ShortName.h"
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

using ostrel::test::TempFolder;
namespace win = ostrel::win;

namespace {

// The names in folder (ending in a backslash), "." and ".." aside.
int EntryCount(const std::wstring& folder)
{
    WIN32_FIND_DATAW fd;
    win::UniqueFindHandle find(::FindFirstFileW((folder + L"*").c_str(), &fd));
    int count = 0;
    if (!find) return count;
    do {
        const std::wstring name = fd.cFileName;
        if (name != L"." && name != L"..") ++count;
    } while (::FindNextFileW(find.get(), &fd));
    return count;
}

// A drive letter that names no drive.
std::u16string UnusedDrive()
{
    const DWORD drives = ::GetLogicalDrives();
    for (int i = 25; i >= 3; --i)
        if (!(drives & (1u << i))) return std::u16string(1, static_cast<char16_t>(u'A' + i)) + u":\\";
    return {};
}

}  // namespace

TEST(FolderWritable, AFolderThatTakesAFileIsWritableAndKeepsNothingOfTheCheck)
{
    const TempFolder t(L"writable");
    EXPECT_TRUE(win::FolderWritable(t.Path16()));
    std::u16string noBackslash = t.Path16();
    noBackslash.pop_back();
    EXPECT_TRUE(win::FolderWritable(noBackslash));
    EXPECT_EQ(EntryCount(t.Path()), 0);
}

// Run as root, Wine writes into folders whatever their attributes or modes: these are places where
// no file can be made for any user.
TEST(FolderWritable, IsFalseWhereNoFileCanBeMade)
{
    const TempFolder t(L"unwritable");
    t.Write(L"file", "a file where the folder would be");
    const std::u16string drive = UnusedDrive();
    ASSERT_FALSE(drive.empty());
    // /sys, reached through Wine's drive Z:, refuses every new file (access denied).
    ASSERT_NE(::GetFileAttributesW(L"Z:\\sys\\kernel"), INVALID_FILE_ATTRIBUTES) << "Z: is not the Unix root here";
    for (const std::u16string& folder :
         {t.Path16() + u"missing\\", t.Path16() + u"file\\", drive + u"Ostrel\\", std::u16string(u"Z:\\sys\\")}) {
        SCOPED_TRACE(win::ToW(folder));
        EXPECT_FALSE(win::FolderWritable(folder));
    }
}

TEST(LongPath, GivesEveryShortNameInItsLongFormAndAMissingPathAsItIs)
{
    const TempFolder t(L"longpath");
    const auto [longPath, shortPath] = ostrel::test::MakeFileWithShortName(t);
    ASSERT_FALSE(shortPath.empty());

    EXPECT_EQ(win::LongPath(win::FromW(shortPath)), win::FromW(longPath));
    EXPECT_EQ(win::LongPath(win::FromW(longPath)), win::FromW(longPath));
    EXPECT_EQ(win::LongPath(u"C:\\No such folder\\OSTREL~1.EXE"), u"C:\\No such folder\\OSTREL~1.EXE");
}

TEST(StartedFromArchive, IsFalseForAProgramInAnOrdinaryFolder)
{
    EXPECT_FALSE(win::StartedFromArchive());
}

TEST(UserFolder, IsOstrelsFolderInTheLocalApplicationData)
{
    wchar_t local[MAX_PATH]{};
    ASSERT_NE(::GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH), 0u);
    EXPECT_EQ(win::UserFolder(), win::FromW(local) + u"\\Ostrel\\");
}

TEST(FirstStart, IsPendingUntilTheMarkIsMadeAndThenNeverAgain)
{
    const TempFolder t(L"firststart");
    const std::u16string user = t.Path16() + u"Ostrel\\";
    EXPECT_TRUE(win::FirstStartPending(user));

    win::MarkFirstStart(user);
    EXPECT_TRUE(win::FileExists(user + ostrel::texts::kFirstStartMark));
    EXPECT_FALSE(win::FirstStartPending(user));
    // Marked again (a folder and a mark that are there already): still marked.
    win::MarkFirstStart(user);
    EXPECT_FALSE(win::FirstStartPending(user));
}

TEST(FirstStart, AMarkThatCannotBeMadeLeavesItPendingAndNoFolderKnownNeverIs)
{
    const TempFolder t(L"firststart");
    // The folder's parent is missing: neither the folder nor the mark can be made.
    const std::u16string user = t.Path16() + u"missing\\Ostrel\\";
    win::MarkFirstStart(user);
    EXPECT_TRUE(win::FirstStartPending(user));
    EXPECT_EQ(EntryCount(t.Path()), 0);
    // A file in the folder's place.
    t.Write(L"Ostrel", "");
    win::MarkFirstStart(t.Path16() + u"Ostrel\\");
    EXPECT_TRUE(win::FirstStartPending(t.Path16() + u"Ostrel\\"));

    EXPECT_FALSE(win::FirstStartPending(u""));
    win::MarkFirstStart(u"");
}
