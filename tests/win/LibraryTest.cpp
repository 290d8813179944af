/*
 * Tests the library code on real files and folders: name comparison, the scan for category
 * folders, the reading of snippets and the making of folders. Tests that touch the disk share the
 * fixture TempFolder, also under the names ScanCategoriesTest and ReadSnippetsTest. SetUp makes an
 * empty root_, Folder and File fill it, the code under test gets a path below it, and TearDown
 * deletes the tree. root_ ends with a backslash, so paths are built by plain concatenation. The
 * expected error messages are compared as whole Japanese texts, paths included.
 */
#include "core/CategoryTable.h"
#include "platform/Library.h"
#include "platform/Win.h"
#include "support/ErrorText.h"

#include <winioctl.h>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::win;
using ostrel::test::ErrorText;

namespace {

// Pass FILE_ATTRIBUTE_DIRECTORY to ask for a folder and 0 to ask for a file; the wrong kind counts
// as not existing.
bool Exists(const std::u16string& path, DWORD attribute)
{
    const DWORD attr = ::GetFileAttributesW(W(path));
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass for a folder.
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) == attribute;
}

// Removes a folder with everything in it, whatever the attributes; dir ends with "\\".
void RemoveTree(const std::u16string& dir)
{
    WIN32_FIND_DATAW fd;
    UniqueFindHandle find(::FindFirstFileW(W(dir + u"*"), &fd));
    // A missing folder gives no search handle, so the loop is skipped and the removal at the end
    // fails unnoticed; Clean can therefore run before the folder exists.
    if (find) {
        do {
            const std::u16string name = FromW(fd.cFileName);
            // Following these two would recurse into the same folder again or climb to its parent;
            // continue still goes on to FindNextFileW.
            if (name == u"." || name == u"..") continue;
            // Attributes are reset first because Windows refuses to delete a read-only file.
            const std::u16string path = dir + name;
            ::SetFileAttributesW(W(path), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path + u"\\");
            else
                ::DeleteFileW(W(path));
        } while (::FindNextFileW(find.get(), &fd));
    }
    // The search keeps the folder open, so its handle must be closed before the folder can go.
    find.reset();
    ::RemoveDirectoryW(W(dir));
}

// A fresh folder in the temporary folder for each test, removed with everything in it afterwards.
class TempFolder : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t tmp[MAX_PATH + 1];
        ASSERT_NE(::GetTempPathW(MAX_PATH + 1, tmp), 0u);
        // The process id keeps test runs at the same time apart; tests within one process use the
        // same path one after another, which is why each starts and ends with Clean.
        root_ = FromW(tmp) + u"ostrel-lib-" + FromW(std::to_wstring(::GetCurrentProcessId())) + u"\\";
        Clean();
        ASSERT_TRUE(ForceDirectories(root_));
    }
    void TearDown() override { Clean(); }

    // The extended-length form reaches paths of 260 characters or more.
    static constexpr char16_t kLongPathPrefix[] = u"\\\\?\\";
    // The prefix is added just once, as a test may already have put it in root_.
    void Clean() { RemoveTree(root_.starts_with(kLongPathPrefix) ? root_ : kLongPathPrefix + root_); }

    // Makes missing parents too. A failed ASSERT in this helper or in File returns from the helper
    // alone: the test is marked as failed but runs on.
    void Folder(const std::u16string& rel, DWORD attributes = 0)
    {
        ASSERT_TRUE(ForceDirectories(root_ + rel));
        if (attributes) {
            ASSERT_TRUE(::SetFileAttributesW(W(root_ + rel), attributes));
        }
    }

    // Writes the bytes unchanged, with no conversion of encoding or line ends, and replaces an
    // existing file. The parent folder must exist, since CreateFileW makes none.
    void File(const std::u16string& rel, std::string_view bytes, DWORD attributes = 0)
    {
        UniqueFileHandle f(
            ::CreateFileW(W(root_ + rel), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        ASSERT_TRUE(f && ::WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        f.reset();
        // Set after the writing, so that a read-only file can still be filled.
        if (attributes) {
            ASSERT_TRUE(::SetFileAttributesW(W(root_ + rel), attributes));
        }
    }

    // The texts read (their file names into names_); the count of snippet files is told once,
    // before the first text.
    std::vector<std::u16string> Snippets(const std::u16string& rel)
    {
        std::vector<std::u16string> texts;
        std::vector<size_t> counts;
        // A test may call Snippets more than once, and names_ outlives the call.
        names_.clear();
        ReadSnippets(
            root_ + rel,
            [&](std::u16string&& t, const std::u16string& name) {
                // An empty counts means the count came too late, a size of 2 that it was told
                // twice.
                EXPECT_EQ(counts.size(), 1u) << "the count before the first text";
                texts.push_back(std::move(t));
                names_.push_back(name);
            },
            [&](size_t count) { counts.push_back(count); });
        // The braces make a vector of one element: nine texts require {9}, and an empty or missing
        // folder must still report {0}.
        EXPECT_EQ(counts, std::vector<size_t>{texts.size()});
        return texts;
    }

    std::u16string root_;
    std::vector<std::u16string> names_;
};

using Names = std::vector<std::u16string>;

// Keeps the order of cats, so comparing the result checks the sorting as well as the names.
Names FolderNames(const std::vector<Category>& cats)
{
    Names names;
    for (const auto& c : cats) names.push_back(c.folderName);
    return names;
}

Names DisplayNames(const std::vector<Category>& cats)
{
    Names names;
    for (const auto& c : cats) names.push_back(c.displayName);
    return names;
}

}  // namespace

TEST(CompareNames, LocaleOrderIgnoringCase)
{
    EXPECT_LT(CompareNames(u"A", u"b"), 0);
    EXPECT_GT(CompareNames(u"b", u"A"), 0);
    EXPECT_EQ(CompareNames(u"mail", u"MAIL"), 0);
    EXPECT_LT(CompareNames(u"10_a", u"2_b"), 0);  // characters, not numbers
    EXPECT_LT(CompareNames(u"01_c", u"10_a"), 0);
}

TEST(ExeFolder, IsTheFolderOfThisExecutable)
{
    const std::u16string folder = ExeFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), u'\\');
    // Ties the test to the executable's file name: renaming the target breaks it.
    EXPECT_TRUE(Exists(folder + u"win_tests.exe", 0));
}

using ScanCategoriesTest = TempFolder;

TEST_F(ScanCategoriesTest, OrdersByWholeFolderNameAndStripsPrefixes)
{
    // order is the sorted folder names, display the same rows without their prefix. In the first
    // case 01_c, 10_a, 2_b show as c, a, b; sorting by display name would give a, b, c. In the
    // last, "1-" is all prefix and leaves an empty name.
    struct Case {
        Names folders;
        Names order;
        Names display;
    } cases[] = {
        {{u"2_b", u"10_a", u"01_c"}, {u"01_c", u"10_a", u"2_b"}, {u"c", u"a", u"b"}},
        {{u"b", u"A"}, {u"A", u"b"}, {u"A", u"b"}},
        {{u"02_Mail", u"01_Mail"}, {u"01_Mail", u"02_Mail"}, {u"Mail", u"Mail"}},
        {{u"1-", u"01_挨拶"}, {u"01_挨拶", u"1-"}, {u"挨拶", u""}},
    };
    for (const auto& c : cases) {
        // Removes root_ itself too; Folder makes it again along with the first subfolder.
        Clean();
        for (const auto& f : c.folders) Folder(f);
        const auto cats = ScanCategories(root_);
        EXPECT_EQ(FolderNames(cats), c.order);
        EXPECT_EQ(DisplayNames(cats), c.display);
        for (const auto& cat : cats) EXPECT_EQ(cat.folderPath, root_ + cat.folderName + u"\\");
    }
}

TEST_F(ScanCategoriesTest, OnlyVisibleFoldersDirectlyInsideTheRoot)
{
    Folder(u"Hidden", FILE_ATTRIBUTE_HIDDEN);
    Folder(u"System", FILE_ATTRIBUTE_SYSTEM);
    // Makes Normal on the way to Sub; only Normal may be listed.
    Folder(u"Normal\\Sub");
    Folder(u"ReadOnly", FILE_ATTRIBUTE_READONLY);
    File(u"file.txt", "x");
    EXPECT_EQ(FolderNames(ScanCategories(root_)), (Names{u"Normal", u"ReadOnly"}));
}

TEST_F(ScanCategoriesTest, NoCategoriesForFilesOnlyOrAMissingRoot)
{
    File(u"a.txt", "x");
    File(u"b", "x");
    EXPECT_TRUE(ScanCategories(root_).empty());
    EXPECT_TRUE(ScanCategories(root_ + u"missing\\").empty());
    // A path that leads through a file gives an empty result, just as a missing folder does.
    EXPECT_TRUE(ScanCategories(root_ + u"a.txt\\").empty());
}

TEST_F(ScanCategoriesTest, RowsKeepTheirOwnFolderForSharedAndLongNames)
{
    // The folder's path passes 248 characters: Windows makes and reads it only in the extended-length form.
    root_ = kLongPathPrefix + root_;
    // One character more than the 200 that the table's Name returns, as the last check shows; the
    // scan's displayName keeps all 201.
    const std::u16string longName(201, u'L');
    Folder(u"01_Mail");
    Folder(u"02_Mail");
    Folder(u"03_" + longName);
    File(u"01_Mail\\a.txt", "first");
    File(u"02_Mail\\a.txt", "second");
    File(u"03_" + longName + u"\\a.txt", "long");

    const auto cats = ScanCategories(root_);
    ASSERT_EQ(cats.size(), 3u);
    EXPECT_EQ(cats[2].displayName, longName);
    CategoryTable table;
    for (const auto& c : cats) table.Append(c.displayName, c.folderPath);
    table.First();

    const char16_t* want[] = {u"first", u"second", u"long"};
    // Rows 0 and 1 are both named Mail, so finding the folder by display name would read "first"
    // twice.
    for (size_t row = 0; row < 3; ++row) {
        ASSERT_TRUE(table.MoveTo(row));
        std::vector<std::u16string> texts;
        ReadSnippets(table.CurrentFolder(),
                     [&](std::u16string&& t, const std::u16string&) { texts.push_back(std::move(t)); });
        EXPECT_EQ(texts, (Names{want[row]})) << row;
    }
    EXPECT_EQ(table.Name(2), longName.substr(0, 200));
}

using ReadSnippetsTest = TempFolder;

TEST_F(ReadSnippetsTest, EveryTxtFileInNameOrderAndNoDirectories)
{
    Folder(u"c");
    // The line break at the end is not part of the expected text.
    File(u"c\\b.txt", "b\r\n");
    // The byte order mark must not reach the text. The literal is split because A is a hex digit
    // and would otherwise be read as part of the last escape.
    File(u"c\\A.txt",
         "\xEF\xBB\xBF"
         "A");
    File(u"c\\9.txt", "9");
    File(u"c\\10.txt", "10");
    File(u"c\\NOTE.TXT", "note");
    File(u"c\\h.txt", "hidden", FILE_ATTRIBUTE_HIDDEN);
    File(u"c\\s.txt", "system", FILE_ATTRIBUTE_SYSTEM);
    File(u"c\\r.txt", "read-only", FILE_ATTRIBUTE_READONLY);
    File(u"c\\e.txt", "");
    File(u"c\\other.md", "no");
    // A folder whose name matches like a file's: neither it nor the file inside may appear.
    Folder(u"c\\x.txt");
    File(u"c\\x.txt\\inner.txt", "no");

    // The order is that of the file names, compared by character, so 10 precedes 9; the empty text
    // is e.txt, which is delivered and not skipped.
    EXPECT_EQ(Snippets(u"c\\"), (Names{u"10", u"9", u"A", u"b", u"", u"hidden", u"note", u"read-only", u"system"}));
    EXPECT_EQ(names_,
              (Names{u"10.txt", u"9.txt", u"A.txt", u"b.txt", u"e.txt", u"h.txt", u"NOTE.TXT", u"r.txt", u"s.txt"}));
}

TEST_F(ReadSnippetsTest, NothingForAnEmptyMissingOrDeletedFolder)
{
    Folder(u"empty");
    Folder(u"gone");
    File(u"gone\\a.txt", "a");
    // RemoveDirectoryW takes only an empty folder, so the file goes first.
    ASSERT_TRUE(::DeleteFileW(W(root_ + u"gone\\a.txt")));
    ASSERT_TRUE(::RemoveDirectoryW(W(root_ + u"gone")));
    EXPECT_TRUE(Snippets(u"empty\\").empty());
    EXPECT_TRUE(Snippets(u"gone\\").empty());
    EXPECT_TRUE(Snippets(u"never\\").empty());
}

TEST_F(ReadSnippetsTest, AnInvalidFileStopsTheLoadAfterTheEarlierTexts)
{
    Folder(u"c");
    File(u"c\\1.txt", "one");
    // Not valid UTF-8: 0x82 is a continuation byte and cannot start a character.
    File(u"c\\2.txt", "\x82\xA0");  // Shift_JIS
    File(u"c\\3.txt", "three");
    std::vector<std::u16string> texts;
    EXPECT_EQ(ErrorText([&] {
                  ReadSnippets(root_ + u"c\\", [&](std::u16string&& t, const std::u16string&) { texts.push_back(t); });
              }),
              u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません");
    // Files are decoded one at a time: the text before the bad file has been delivered, and 3.txt
    // is never reached.
    EXPECT_EQ(texts, (Names{u"one"}));
}

TEST_F(ReadSnippetsTest, AFileGoneSinceTheSearch)
{
    Folder(u"c");
    File(u"c\\1.txt", "one");
    File(u"c\\2.txt", "two");
    // Also part of the expected message, which names the missing file by its full path.
    const std::u16string second = root_ + u"c\\2.txt";
    std::vector<std::u16string> texts;
    // The first delivery deletes the second file, after the search has listed it.
    EXPECT_EQ(ErrorText([&] {
                  ReadSnippets(root_ + u"c\\", [&](std::u16string&& t, const std::u16string&) {
                      texts.push_back(t);
                      ::DeleteFileW(W(second));
                  });
              }),
              u"指定されたファイルが見つかりません \r\n[" + second + u"]");
    EXPECT_EQ(texts, (Names{u"one"}));
}

TEST_F(ReadSnippetsTest, AFileHeldOpenForWriting)
{
    Folder(u"c");
    File(u"c\\a.txt", "a");
    const std::u16string path = root_ + u"c\\a.txt";
    // The writer shares both reading and writing, so the sharing violation comes from the reader,
    // whose open does not allow another handle with write access.
    UniqueFileHandle writer(::CreateFileW(W(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_EQ(ErrorText([&] { Snippets(u"c\\"); }), u"ファイル " + path + u" は開けません。 " +
                                                        FromW(SystemErrorText(ERROR_SHARING_VIOLATION)) + u" \r\n[" +
                                                        path + u"]");
    writer.reset();
    // With the writer closed the same call succeeds, so the failure leaves nothing behind that
    // blocks a later load.
    EXPECT_EQ(Snippets(u"c\\"), (Names{u"a"}));
}

TEST_F(ReadSnippetsTest, AFileOf2GiBIsTooLong)
{
    Folder(u"c");
    const std::u16string path = root_ + u"c\\big.txt";
    {
        // Only the end is set, so the file takes no real disk space (sparse, or a Unix hole under Wine).
        UniqueFileHandle f(
            ::CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(f);
        // DeviceIoControl needs this pointer when no OVERLAPPED is given. Its result goes
        // unchecked, as the test also works where sparse files are not supported.
        DWORD unused = 0;
        ::DeviceIoControl(f.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr);
        LARGE_INTEGER end;
        // 2 to the power of 31, one more than a signed 32-bit length can hold (2147483647).
        end.QuadPart = 2147483648LL;
        ASSERT_TRUE(::SetFilePointerEx(f.get(), end, nullptr, FILE_BEGIN));
        ASSERT_TRUE(::SetEndOfFile(f.get()));
    }
    EXPECT_EQ(ErrorText([&] { Snippets(u"c\\"); }), u"指定されたファイルが長すぎます。\r\n[" + path + u"]");
}

TEST_F(TempFolder, ForceDirectoriesMakesEveryMissingParent)
{
    EXPECT_TRUE(ForceDirectories(root_ + u"a\\b\\c\\"));
    EXPECT_TRUE(Exists(root_ + u"a\\b\\c", FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_TRUE(ForceDirectories(root_ + u"a\\b"));  // already there
    File(u"f", "x");
    // f is a file, so no folder can be made below it.
    EXPECT_FALSE(ForceDirectories(root_ + u"f\\x\\"));
    EXPECT_FALSE(ForceDirectories(u""));
}
