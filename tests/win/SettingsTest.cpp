/*
 * Runs the settings reader and writer on a real Ostrel.ini and compares the bytes, the error texts
 * and the folder's listing that result. The fixture gives a test its own folder; the test sets up
 * the file with Put, calls the code under test on path_, then looks with Get and Files, which go
 * straight to Win32. The listing counts as much as the content, because a write goes through a
 * temporary file that must be gone afterwards, whether the write succeeded or failed. Failures
 * come from real locks and attributes, or from a WriteOps with one operation replaced.
 */
#include "platform/Settings.h"

#include "core/Ini.h"
#include "platform/Win.h"
#include "support/ErrorText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ostrel::win;
using ostrel::test::ErrorText;

namespace {

// Each test gets a folder of its own under the temp folder, removed with everything in it.
class SettingsFile : public ::testing::Test {
protected:
    // The folder's name joins the process id and the test's name, so test programs running side by
    // side do not meet in one folder. No file is made here: a test that does not call Put starts
    // without an Ostrel.ini.
    void SetUp() override
    {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_NE(::GetTempPathW(MAX_PATH + 1, temp), 0u);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        // GetTempPathW ends its path with a backslash, so the name can follow directly. The test's
        // name is plain ASCII, which is why widening it char by char is enough.
        dir_ = std::wstring(temp) + L"ostrel-settings-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
               std::wstring(name.begin(), name.end()) + L"\\";
        ASSERT_TRUE(::CreateDirectoryW(dir_.c_str(), nullptr)) << ::GetLastError();
        path_ = dir_ + L"Ostrel.ini";
    }

    // RemoveDirectoryW takes only an empty folder, so the files go first, and DeleteFileW refuses
    // a read-only file, so the attributes some tests set are reset before it.
    void TearDown() override
    {
        for (const std::wstring& f : Files()) {
            ::SetFileAttributesW((dir_ + f).c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW((dir_ + f).c_str());
        }
        ::RemoveDirectoryW(dir_.c_str());
    }

    // Lists hidden files too, so a leftover temporary or backup file shows up whatever its
    // attributes. The order is the file system's: a test that expects more than one name has to
    // sort.
    std::vector<std::wstring> Files() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data;
        UniqueFindHandle find(::FindFirstFileW((dir_ + L"*").c_str(), &data));
        if (!find) return names;
        // FindFirstFileW has already filled in the first entry, so it is looked at before the next
        // is asked for. The directory check also drops "." and "..".
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
        } while (::FindNextFileW(find.get(), &data));
        return names;
    }

    // Replaces the whole file with exactly these bytes, with no conversion of encoding or line
    // ends. A failed ASSERT here leaves only this function; the test itself goes on.
    void Put(const std::string& bytes) const
    {
        UniqueFileHandle f(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(f);
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    }

    std::string Get() const
    {
        UniqueFileHandle f(::CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
        // Stands for a missing file as well as a locked one; the test of the failing steps expects
        // this very text where no file may exist.
        if (!f) return "<cannot open>";
        std::string bytes(::GetFileSize(f.get(), nullptr), '\0');
        DWORD got = 0;
        ::ReadFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
        return bytes;
    }

    // The exact report for a file that cannot be opened or written, with the system's reason.
    std::u16string OpenError(DWORD code) const
    {
        return u"ファイル " + FromW(path_) + u" は開けません。 " + FromW(SystemErrorText(code));
    }
    // For a write that fails after the old file has been read, or with no old file to read. A file
    // that cannot be opened for that reading gives OpenError instead, also when the call was a
    // write.
    std::u16string CreateError(DWORD code) const
    {
        return u"ファイル " + FromW(path_) + u" を作成できません。 " + FromW(SystemErrorText(code));
    }

    FILETIME WriteTime() const
    {
        // Stays zero when the file cannot be opened, which compares unequal to the time a test has
        // set.
        FILETIME time{};
        UniqueFileHandle f(::CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
        if (f) ::GetFileTime(f.get(), nullptr, nullptr, &time);
        return time;
    }

    // dir_ ends in a backslash, so names are appended as they are. A test may point path_
    // elsewhere, since the cleanup goes by dir_ alone.
    std::wstring dir_, path_;
};

// Converts to the code page of the system the test runs on, so the bytes differ between machines;
// a character the code page lacks becomes its default character.
std::string Ansi(std::u16string_view text)
{
    auto wide = reinterpret_cast<const wchar_t*>(text.data());
    // The first call only measures. With the length given explicitly, the count holds no
    // terminating null, so the string gets exactly the text's bytes; an empty text gives 0 and an
    // empty string.
    int n = ::WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(n, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// The SettingsWriteError the call throws; a failure of the test when it throws none.
template <typename F>
SettingsWriteError WriteError(F&& call)
{
    // An exception of another type is not caught here; it leaves the test, and GoogleTest reports
    // it as a failure.
    try {
        call();
    } catch (const SettingsWriteError& e) {
        return e;
    }
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // without stopping and an empty error is returned for the caller's checks.
    ADD_FAILURE() << "no SettingsWriteError";
    return {u"", u""};
}

}  // namespace

TEST(SettingsPath, IsBesideTheExecutable)
{
    wchar_t exe[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring expected(exe, n);
    // The + 1 keeps the backslash: in C:\t\a.exe the last one is at index 4, and the first 5
    // characters are C:\t\.
    expected = expected.substr(0, expected.rfind(L'\\') + 1) + L"Ostrel.ini";
    EXPECT_EQ(SettingsPath(), expected);
}

TEST_F(SettingsFile, NoFileGivesDefaultsAndFirstWriteCreatesIt)
{
    WindowSize size = ReadSettings(path_).size;
    EXPECT_EQ(size.width, 650);
    EXPECT_EQ(size.height, 350);

    WriteSize(path_, 650, 350);
    // The defaults are written out like other values, and a section is closed by an empty line,
    // the last one too.
    EXPECT_EQ(Get(), "[MainForm]\r\nWidth=650\r\nHeight=350\r\n\r\n");
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Ostrel.ini"});

    // The size is stored and read back without a limit: even a negative height survives, so a
    // caller cannot count on a usable size.
    WriteSize(path_, 1024, -5);
    size = ReadSettings(path_).size;
    EXPECT_EQ(size.width, 1024);
    EXPECT_EQ(size.height, -5);
}

TEST_F(SettingsFile, HandEditedFileKeepsOtherSections)
{
    // One file with what hand editing brings: a comment, blanks around '=', other letter case, a
    // hexadecimal number, a value that is no number, and the same section twice.
    Put("; mine\r\n[Top]\r\na = 1\r\n\r\n[mainform]\r\nwidth=0x300\r\nHeight=abc\r\n[Other]\r\nb=2\r\n"
        "[MainForm]\r\nWidth=1\r\n");
    WindowSize size = ReadSettings(path_).size;
    // 0x300 is 3 * 256 = 768, from the first of the two sections, not the 1 of the second. "abc"
    // is no number, so the height falls back to its default of 350.
    EXPECT_EQ(size.width, 768);
    EXPECT_EQ(size.height, 350);

    WriteSize(path_, 700, 400);
    // The write rebuilds the file from what was parsed: the comment, the blanks around '=' and the
    // second [MainForm] are gone. The section keeps its spelling in the file, while the keys
    // written take the program's.
    EXPECT_EQ(Get(), "[Top]\r\na=1\r\n\r\n[mainform]\r\nWidth=700\r\nHeight=400\r\n\r\n[Other]\r\nb=2\r\n\r\n");
}

TEST_F(SettingsFile, TheHotkeyIsReadAsWrittenAndKeptByTheWrite)
{
    EXPECT_EQ(ReadSettings(path_).hotkey, u"");  // no file
    Put("[MainForm]\r\nWidth=700\r\n");
    EXPECT_EQ(ReadSettings(path_).hotkey, u"");  // no section
    // Section and key names match without regard to case; the value is the user's, as written.
    Put("[hotKEY]\r\nkey = Ctrl+Shift+F9 \r\n[MainForm]\r\nWidth=700\r\n");
    EXPECT_EQ(ReadSettings(path_).hotkey, u"Ctrl+Shift+F9");

    WriteSize(path_, 800, 600);
    // Only the size was set, so the hotkey's line loses its blanks but keeps the user's spelling
    // of section and key.
    EXPECT_EQ(Get(), "[hotKEY]\r\nkey=Ctrl+Shift+F9\r\n\r\n[MainForm]\r\nWidth=800\r\nHeight=600\r\n\r\n");
    EXPECT_EQ(ReadSettings(path_).hotkey, u"Ctrl+Shift+F9");
}

TEST_F(SettingsFile, ThePasteRulesAreReadInTheirOrderAndEveryLineSurvivesTheWrite)
{
    // Four usable rules and two lines that are none: one has no '=', the other names a modifier
    // without a key. game.exe comes twice on purpose, as a store keyed by name would lose one of
    // them.
    Put("[MainForm]\r\nWidth=700\r\n[paste]\r\nteraterm.exe = Alt+V\r\nclass:SomeClass=Shift+Insert\r\n"
        "game.exe=Type\r\nnot a rule\r\ngame.exe=None\r\nbad.exe=Ctrl+\r\n");
    const ostrel::PasteRules read = ReadSettings(path_).pasteRules;
    // The prefix "class:" makes a rule match on the window class and is not part of the stored
    // name; without it the name is an executable's. The order is the file's.
    const std::vector<ostrel::PasteRule> expected = {
        {ostrel::MatchOn::Exe, u"teraterm.exe", ostrel::PasteWay::Keys, ostrel::PasteChord::AltV},
        {ostrel::MatchOn::Class, u"SomeClass", ostrel::PasteWay::Keys, ostrel::PasteChord::ShiftInsert},
        {ostrel::MatchOn::Exe, u"game.exe", ostrel::PasteWay::Type, {}},
        {ostrel::MatchOn::Exe, u"game.exe", ostrel::PasteWay::None, {}},
    };
    EXPECT_EQ(read.rules, expected);
    // Counts "not a rule" and "bad.exe=Ctrl+"; only the first of them is kept as text.
    EXPECT_EQ(read.unusable, 2u);
    EXPECT_EQ(read.firstUnusable, u"not a rule");

    // The size's write keeps each line, the same name twice and the line without '=' included.
    WriteSize(path_, 800, 600);
    EXPECT_EQ(Get(),
              "[MainForm]\r\nWidth=800\r\nHeight=600\r\n\r\n[paste]\r\nteraterm.exe=Alt+V\r\n"
              "class:SomeClass=Shift+Insert\r\ngame.exe=Type\r\nnot a rule\r\ngame.exe=None\r\nbad.exe=Ctrl+\r\n"
              "\r\n");
    const ostrel::PasteRules again = ReadSettings(path_).pasteRules;
    EXPECT_EQ(again.rules, expected);
    EXPECT_EQ(again.unusable, 2u);
}

TEST_F(SettingsFile, PlaceholdersAreOffUnlessTheInsertSectionSwitchesThemOn)
{
    // An empty file has no [Insert] section, so this checks the default.
    Put("");
    EXPECT_FALSE(ReadSettings(path_).placeholders);
    Put("[Insert]\r\nPlaceholders=1\r\n");
    EXPECT_TRUE(ReadSettings(path_).placeholders);
}

TEST_F(SettingsFile, TheClipboardHistoryIsLeftOutUnlessTheInsertSectionLetsItIn)
{
    // Only the 1 lets the history in. "yes" does not count as a switch turned on, and section and
    // key match in any letter case.
    for (const auto& [text, allowed] : {std::pair{"", false}, std::pair{"[Insert]\r\nClipboardHistory=0\r\n", false},
                                        std::pair{"[insert]\r\nclipboardhistory=1\r\n", true},
                                        std::pair{"[Insert]\r\nClipboardHistory=yes\r\n", false}}) {
        Put(text);
        EXPECT_EQ(ReadSettings(path_).clipboardHistory, allowed) << text;
    }
}

TEST_F(SettingsFile, TheClipboardIsGivenBackOnlyWhereSwitchedOnAfterASettleOfAtLeastATenthOfASecond)
{
    // The delay is held between 100 and 5000 ms: 20 becomes 100 and 99999 becomes 5000. A missing
    // delay or one that is no number gives 300. It is read and limited even where restoring is
    // off.
    struct Case {
        const char* text;
        bool restore;
        int delayMs;
    } cases[] = {
        {"", false, 300},
        {"[Insert]\r\nRestoreClipboard=1\r\n", true, 300},
        {"[Insert]\r\nRestoreClipboard=1\r\nRestoreDelay=1200\r\n", true, 1200},
        {"[Insert]\r\nRestoreClipboard=0\r\nRestoreDelay=20\r\n", false, 100},
        {"[insert]\r\nrestoreclipboard=1\r\nrestoredelay=99999\r\n", true, 5000},
        {"[Insert]\r\nRestoreClipboard=1\r\nRestoreDelay=soon\r\n", true, 300},
    };
    for (const auto& c : cases) {
        Put(c.text);
        const auto settings = ReadSettings(path_);
        EXPECT_EQ(settings.restoreClipboard, c.restore) << c.text;
        EXPECT_EQ(settings.restoreDelayMs, c.delayMs) << c.text;
    }
}

// Also run with the ANSI code page set to 932 (OSTREL_EXPECT_ACP tells which code page the run
// is for): there the ANSI file is Shift_JIS, and the UTF-8 file without a mark would come back
// garbled if it went through the code page.
TEST_F(SettingsFile, KeepsTheFileEncoding)
{
    // A run meant for a certain code page must fail if the system has another one; otherwise it
    // would pass without having tested that code page.
    wchar_t expected[16];
    if (::GetEnvironmentVariableW(L"OSTREL_EXPECT_ACP", expected, 16)) {
        ASSERT_EQ(::GetACP(), std::stoul(expected));
    }

    // In UTF-8, 幅 ends in a byte that starts a pair in code page 932, which a line break cannot end.
    const std::u16string before = u"[表示]\r\n名前=幅\r\n";
    // The UTF-8 bytes of 幅 are E5 B9 85. Code page 932 would pair E5 with B9 and leave 85 waiting
    // for a second byte, with the line break next.
    const std::u16string after = u"[表示]\r\n名前=幅\r\n\r\n[MainForm]\r\nWidth=1\r\nHeight=2\r\n\r\n";
    // EncodeIniText takes a converter for ANSI text; the four encodings in this loop do not depend
    // on the code page.
    auto noAnsi = [](std::u16string_view) { return std::string("<unused>"); };
    for (auto encoding : {ostrel::IniEncoding::Utf8, ostrel::IniEncoding::Utf8NoMark, ostrel::IniEncoding::Utf16Le,
                          ostrel::IniEncoding::Utf16Be}) {
        Put(ostrel::EncodeIniText(before, encoding, noAnsi));
        WriteSize(path_, 1, 2);
        EXPECT_EQ(Get(), ostrel::EncodeIniText(after, encoding, noAnsi)) << int(encoding);
    }
    // Text in the ANSI code page is not valid UTF-8 and stays in the code page.
    Put(Ansi(before));
    WriteSize(path_, 1, 2);
    EXPECT_EQ(Get(), Ansi(after));
}

TEST_F(SettingsFile, ReadOnlyFileIsNotReplaced)
{
    const std::string old = "[MainForm]\r\nWidth=1\r\n";
    Put(old);
    ASSERT_TRUE(::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY));

    // A read-only file can still be read, so the write gets past the opening and the refusal is
    // reported as one of creating the file.
    EXPECT_EQ(ErrorText([&] { WriteSize(path_, 800, 600); }), CreateError(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Get(), old);
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Ostrel.ini"});
    EXPECT_EQ(ReadSettings(path_).size.width, 1);  // still readable
}

TEST_F(SettingsFile, LockedFileCannotBeReadOrWritten)
{
    const std::string old = "[MainForm]\r\nWidth=1\r\n";
    Put(old);
    {
        // Share mode 0 keeps out readers too. As a write first reads the old file, both calls fail
        // at the opening with the same report. The block closes the handle before Get, which could
        // not open the file either.
        UniqueFileHandle lock(
            ::CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock);
        EXPECT_EQ(ErrorText([&] { ReadSettings(path_).size; }), OpenError(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(ErrorText([&] { WriteSize(path_, 800, 600); }), OpenError(ERROR_SHARING_VIOLATION));
    }
    EXPECT_EQ(Get(), old);
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Ostrel.ini"});
}

// Another program reads the file and lets others read it too, but not replace it: the new
// content is complete in the temporary file when the replacement fails.
TEST_F(SettingsFile, FailedReplacementLeavesOldFileAndNoTemporary)
{
    const std::string old = "[MainForm]\r\nWidth=1\r\n";
    Put(old);
    {
        // Replacing a file needs the right to delete it, which this handle does not share, while
        // the reading before it is allowed.
        UniqueFileHandle reader(
            ::CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(reader);
        std::u16string error = ErrorText([&] { WriteSize(path_, 800, 600); });
        // rfind with position 0 tests only whether the text begins this way; the system's reason
        // after it is left open here.
        EXPECT_EQ(error.rfind(u"ファイル " + FromW(path_) + u" を作成できません。 ", 0), 0u) << ToW(error).size();
    }
    EXPECT_EQ(Get(), old);
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Ostrel.ini"});
}

TEST_F(SettingsFile, MissingFolderGivesDefaultsButCannotBeWritten)
{
    // The folder "gone" is never made. For reading that is the same as a missing file, but a write
    // does not create the folder and reports the path as not found.
    path_ = dir_ + L"gone\\Ostrel.ini";
    EXPECT_EQ(ReadSettings(path_).size.width, 650);
    EXPECT_EQ(ErrorText([&] { WriteSize(path_, 800, 600); }), CreateError(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(Files().empty());
}

// Each step of the write made to fail in turn; the replacement's failures leave the files as
// ReplaceFileW describes them for its error codes.
TEST_F(SettingsFile, FailureAtEachStepLeavesOldFileAndNoTemporary)
{
    // Each case takes the real operations and lets fail replace one of them, so the steps before
    // the failure really happen on disk. fileExists chooses the path taken: an old file is
    // replaced, a first file is moved in.
    struct Case {
        const char* step;
        bool fileExists;
        DWORD code;
        void (*fail)(WriteOps&);
    } cases[] = {
        {"creating", true, ERROR_ACCESS_DENIED,
         [](WriteOps& o) {
             // The report must carry the code set here, so the writer has to fetch the last error
             // before its cleanup calls can change it.
             o.createTemp = [](const wchar_t*) {
                 ::SetLastError(ERROR_ACCESS_DENIED);
                 return INVALID_HANDLE_VALUE;
             };
         }},
        {"writing, halfway", true, ERROR_DISK_FULL,
         [](WriteOps& o) {
             // Half of the data really goes to disk, so there is a partial temporary file to
             // remove.
             o.write = [](HANDLE file, const void* data, DWORD size, DWORD* written) {
                 ::WriteFile(file, data, size / 2, written, nullptr);
                 ::SetLastError(ERROR_DISK_FULL);
                 return FALSE;
             };
         }},
        {"flushing", true, ERROR_WRITE_FAULT,
         [](WriteOps& o) {
             o.flush = [](HANDLE) {
                 ::SetLastError(ERROR_WRITE_FAULT);
                 return FALSE;
             };
         }},
        {"replacing: the old file cannot be moved aside", true, ERROR_UNABLE_TO_REMOVE_REPLACED,
         [](WriteOps& o) {
             // Nothing has moved yet: the old file is in place and only the temporary file has to
             // go.
             o.replace = [](const wchar_t*, const wchar_t*, const wchar_t*) {
                 ::SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
                 return FALSE;
             };
         }},
        {"replacing: a backup copy made, the new file not moved in", true, ERROR_UNABLE_TO_MOVE_REPLACEMENT,
         [](WriteOps& o) {
             // The old file is in place and a copy of it lies under the backup name, so the backup
             // has to be removed along with the temporary file.
             o.replace = [](const wchar_t* replaced, const wchar_t*, const wchar_t* backup) {
                 ::CopyFileW(replaced, backup, FALSE);
                 ::SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
                 return FALSE;
             };
         }},
        {"replacing: the old file under the backup name, the new file not moved in", true,
         ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
         [](WriteOps& o) {
             // The old content now exists only under the backup name. The writer must move it back
             // before it cleans up; deleting the backup as in the case above would lose the user's
             // settings.
             o.replace = [](const wchar_t* replaced, const wchar_t*, const wchar_t* backup) {
                 ::MoveFileW(replaced, backup);
                 ::SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
                 return FALSE;
             };
         }},
        {"moving a first file in", false, ERROR_ACCESS_DENIED,
         [](WriteOps& o) {
             // With no old file there is nothing to restore, and the folder must end up empty.
             o.move = [](const wchar_t*, const wchar_t*) {
                 ::SetLastError(ERROR_ACCESS_DENIED);
                 return FALSE;
             };
         }},
    };
    const std::string old = "; mine\r\n[MainForm]\r\nWidth=1\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ::DeleteFileW(path_.c_str());
        if (c.fileExists) Put(old);
        // A fresh set for each case, so that the failure of one does not carry over into the next.
        WriteOps ops = SystemWriteOps();
        c.fail(ops);

        // Whichever step fails, the report names the settings file, not the temporary one, with
        // that step's code.
        EXPECT_EQ(ErrorText([&] { WriteSize(path_, 800, 600, ops); }), CreateError(c.code));
        EXPECT_EQ(Get(), c.fileExists ? old : "<cannot open>");
        EXPECT_EQ(Files(), c.fileExists ? std::vector<std::wstring>{L"Ostrel.ini"} : std::vector<std::wstring>{});
    }
}

// ReplaceFileW keeps the old file's attributes; Wine's does not, so the write sets them too.
TEST_F(SettingsFile, ReplacementKeepsHiddenAttribute)
{
    Put("[MainForm]\r\nWidth=1\r\n");
    // Set after Put, because CREATE_ALWAYS without the hidden attribute is refused on a file that
    // has it.
    ASSERT_TRUE(::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_HIDDEN));
    WriteSize(path_, 800, 600);
    EXPECT_EQ(Get(), "[MainForm]\r\nWidth=800\r\nHeight=600\r\n\r\n");
    EXPECT_TRUE(::GetFileAttributesW(path_.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Ostrel.ini"});
}

TEST_F(SettingsFile, WriteTargetIsTheFinalPathOfAnExistingFile)
{
    EXPECT_EQ(WriteTarget(path_), path_);
    Put("");
    EXPECT_EQ(WriteTarget(path_), L"\\\\?\\" + path_);
}

// A link made here needs the right to create one (Windows' developer mode, an administrator);
// Wine's CreateSymbolicLinkW makes none. The end-to-end tests link the file from the Linux side.
TEST_F(SettingsFile, SymbolicLinkStaysALinkToTheNewFile)
{
    // The link below holds only the name target.ini, which is resolved from the link's own folder,
    // so both must lie in dir_.
    const std::wstring target = dir_ + L"target.ini";
    {
        UniqueFileHandle f(::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        ASSERT_TRUE(f);
    }
    ::CreateSymbolicLinkW(path_.c_str(), L"target.ini", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD attributes = ::GetFileAttributesW(path_.c_str());
    // GetFileAttributesW describes the link itself, not its target. The invalid value has every
    // bit set and would pass for a link, so it is compared first.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "no symbolic link could be made";

    WriteSize(path_, 800, 600);
    // Replacing path_ itself would put a plain file where the link was. The write has to go to the
    // link's target, which was empty, so the width read below can only have come through the link.
    EXPECT_TRUE(::GetFileAttributesW(path_.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(WriteTarget(path_), L"\\\\?\\" + target);
    EXPECT_EQ(ReadSettings(path_).size.width, 800);
    std::vector<std::wstring> files = Files();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::wstring>{L"Ostrel.ini", L"target.ini"}));
}

TEST_F(SettingsFile, TheSettingsWindowsValuesAreWrittenAmongTheOthersInTheirOrder)
{
    // Placeholders is in the file and RestoreClipboard is not, so the write has to change one line
    // where it stands and add another at the end of its section.
    Put("; mine\r\n[MainForm]\r\nWidth=700\r\n\r\n[Hotkey]\r\n; the old one: Pause\r\nKey=ctrl+shift+k\r\n"
        "[Insert]\r\nRestoreDelay=500\r\nPlaceholders=1\r\n[Paste]\r\ngame.exe=Type\r\n");
    const ostrel::SettingsChoice shown = ChoiceOf(ReadSettings(path_));
    EXPECT_EQ(shown, (ostrel::SettingsChoice{u"ctrl+shift+k", true, false, false}));

    // The second argument is what the window showed, the third what the user chose; their
    // difference is what gets written. The last value is false in both, and no line is added for
    // it.
    EXPECT_TRUE(WriteSettings(path_, shown, {u"Ctrl+Alt+F9", false, true, false}));
    EXPECT_EQ(Get(),
              "[MainForm]\r\nWidth=700\r\n\r\n[Hotkey]\r\nKey=Ctrl+Alt+F9\r\n\r\n"
              "[Insert]\r\nRestoreDelay=500\r\nPlaceholders=0\r\nRestoreClipboard=1\r\n\r\n"
              "[Paste]\r\ngame.exe=Type\r\n\r\n");
    EXPECT_EQ(ChoiceOf(ReadSettings(path_)), (ostrel::SettingsChoice{u"Ctrl+Alt+F9", false, true, false}));
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Ostrel.ini"});
}

// Not even rewritten: the comments stay, and so does the time of the last write.
TEST_F(SettingsFile, NothingChangedInTheSettingsWindowLeavesTheFileAsItWas)
{
    const std::string old = "; mine\r\n[Hotkey]\r\nKey=ctrl+shift+k\r\n\r\n[Insert]\r\nPlaceholders=1\r\n";
    Put(old);
    // The low half comes first, then the high one. Together they give a time in the year 2000, so
    // far back that a rewrite cannot leave the same time by chance.
    const FILETIME longAgo{0x12345678u, 0x01C00000u};
    {
        UniqueFileHandle f(
            ::CreateFileW(path_.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(f);
        ASSERT_TRUE(::SetFileTime(f.get(), nullptr, nullptr, &longAgo));
    }
    const ostrel::SettingsChoice shown = ChoiceOf(ReadSettings(path_));
    // The second choice differs from the shown one only in the letter case of the hotkey. That
    // names the same keys, so it counts as no change, and false tells the caller that nothing was
    // written.
    for (const ostrel::SettingsChoice& chosen : {shown, ostrel::SettingsChoice{u"Ctrl+Shift+K", true, false, false}})
        EXPECT_FALSE(WriteSettings(path_, shown, chosen));
    EXPECT_EQ(Get(), old);
    const FILETIME written = WriteTime();
    EXPECT_EQ(::CompareFileTime(&written, &longAgo), 0);
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Ostrel.ini"});
}

TEST_F(SettingsFile, TheSettingsWindowsWriteFailsWithTheSystemsReason)
{
    const std::string old = "[Insert]\r\nPlaceholders=1\r\n";
    // The values left out are false. The two must differ in something, here the placeholders, or
    // the call would return without trying to write.
    const ostrel::SettingsChoice shown{u"", true}, chosen{u"", false};
    Put(old);
    ASSERT_TRUE(::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY));
    SettingsWriteError error = WriteError([&] { WriteSettings(path_, shown, chosen); });
    EXPECT_EQ(error.text(), CreateError(ERROR_ACCESS_DENIED));
    // reason holds the system's text alone, while text() is the whole message with the file's
    // path.
    EXPECT_EQ(error.reason, FromW(SystemErrorText(ERROR_ACCESS_DENIED)));
    EXPECT_FALSE(error.reason.empty());
    EXPECT_EQ(Get(), old);
    // The lock below asks for GENERIC_WRITE, which a read-only file would refuse.
    ASSERT_TRUE(::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL));

    // The file read anew for the write cannot be opened: the same kind of report.
    {
        UniqueFileHandle lock(
            ::CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock);
        error = WriteError([&] { WriteSettings(path_, shown, chosen); });
    }
    EXPECT_EQ(error.text(), OpenError(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(error.reason, FromW(SystemErrorText(ERROR_SHARING_VIOLATION)));
    EXPECT_EQ(Get(), old);
    EXPECT_EQ(Files(), std::vector<std::wstring>{L"Ostrel.ini"});
}

// A text the ANSI code page cannot hold would be written with '?' in place of what it lacks: such
// a file becomes UTF-8 with its mark. Every other file keeps its encoding.
TEST_F(SettingsFile, AnAnsiFileWhoseNewTextTheCodePageLacksBecomesUtf8)
{
    // The cases rest on 1252 having é but no Japanese characters; in another code page the
    // expected encodings would not hold.
    if (::GetACP() != 1252) GTEST_SKIP() << "written for code page 1252";
    using ostrel::IniEncoding;
    // Plain ASCII, so the same text can be put into the file in each encoding, and only the new
    // value decides whether the code page is enough.
    const std::u16string before = u"[Library]\r\nFolder=x\r\n";
    struct Case {
        const char* name;
        bool fileExists;
        IniEncoding encoding;  // the file's, and the one it is written in
        std::u16string value;
        IniEncoding written;
    } cases[] = {
        {"ANSI, Japanese", true, IniEncoding::Ansi, u"D:\\定型文", IniEncoding::Utf8},
        {"no file, Japanese", false, IniEncoding::Ansi, u"D:\\定型文", IniEncoding::Utf8},
        {"ANSI, a text of the code page", true, IniEncoding::Ansi, u"D:\\Café", IniEncoding::Ansi},
        {"UTF-16", true, IniEncoding::Utf16Le, u"D:\\定型文", IniEncoding::Utf16Le},
        {"UTF-16, big-endian", true, IniEncoding::Utf16Be, u"D:\\定型文", IniEncoding::Utf16Be},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW(path_.c_str());
        if (c.fileExists) Put(ostrel::EncodeIniText(before, c.encoding, Ansi));
        EXPECT_TRUE(WriteIniEdits(path_, [&](ostrel::IniFile& ini) {
            ini.WriteString(u"Library", u"Folder", c.value);
            return true;
        }));
        const std::u16string after = u"[Library]\r\nFolder=" + c.value + u"\r\n\r\n";
        // Comparing bytes tells the encodings apart: é is the single byte E9 in code page 1252 but
        // C3 A9 in UTF-8.
        EXPECT_EQ(Get(), ostrel::EncodeIniText(after, c.written, Ansi));
    }
}
