// Shared libraries: the folders Ostrel.ini names, the names their categories show under, the
// notice of those that cannot be read, and which paths lie on another computer.
#include "core/SharedLibrary.h"

#include "core/CategoryTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ostrel;

TEST(SharedLibrary, FoldersAreTheSharedKeysInTheOrderOfTheirNumbers)
{
    const IniFile ini(
        u"[Library]\r\n"
        u"Shared2=\\\\server\\チーム;共有\r\n"
        u"Other=C:\\x\r\n"
        u"shared10=S:\\\r\n"
        u"Shared1=D:\\Team/Mail\\\r\n"
        u"Shared3=   \r\n"
        u"Shared2=C:\\second two\r\n"
        u"SharedX=C:\\no number\r\n"
        u"Shared0=C:\\zero\r\n"
        u"Shared5=\"C:\\quoted folder\"\r\n"
        u"[Other]\r\nShared4=C:\\elsewhere\r\n");
    EXPECT_EQ(ParseSharedFolders(ini), (std::vector<std::u16string>{u"D:\\Team\\Mail\\", u"\\\\server\\チーム;共有\\",
                                                                    u"C:\\quoted folder\\", u"S:\\"}));
    EXPECT_TRUE(ParseSharedFolders(IniFile(u"[MainForm]\r\nWidth=1\r\n")).empty());
}

TEST(SharedLibrary, ACategoryIsNamedAfterItsSharedFolderBothWithoutTheirOrderPrefixes)
{
    const std::u16string longName(60, u'長');
    struct Case {
        std::u16string root, category, shown;
    } cases[] = {
        {u"\\\\files\\team\\01_総務\\", u"挨拶", u"総務: 挨拶"},
        {u"\\\\files\\team\\", u"挨拶", u"team: 挨拶"},                    // a share's root: the share
        {u"\\\\?\\UNC\\files\\10 team\\", u"案内", u"team: 案内"},         // its long form
        {u"S:\\", u"挨拶", u"S:: 挨拶"},                                   // a drive's root: the drive
        {u"C:\\Users\\a\\OneDrive - 会社\\定型文\\", u"x", u"定型文: x"},  // a synced folder
        {u"C:\\T\\2024\\", u"x", u"2024: x"},                              // digits alone are no prefix
        {u"C:\\T\\" + longName + u"\\", u"x", std::u16string(39, u'長') + u"…: x"},
    };
    for (const Case& c : cases) EXPECT_EQ(SharedCategoryDisplayName(c.root, c.category), c.shown) << c.shown.size();

    // However long both parts are, the grid's table cuts the whole at its field's size.
    CategoryTable table;
    table.Append(SharedCategoryDisplayName(u"C:\\T\\" + longName + u"\\", std::u16string(300, u'c')), u"f\\");
    EXPECT_EQ(table.Name(0).size(), CategoryTable::kBunruiSize);
    EXPECT_TRUE(table.Name(0).starts_with(std::u16string(39, u'長') + u"…: ccc"));
}

TEST(SharedLibrary, TheNoticeNamesEveryRootWithinTheBalloonsLength)
{
    EXPECT_EQ(SharedFailureNotice({}), u"");
    EXPECT_EQ(SharedFailureNotice({{u"\\\\s\\a\\", u"ネットワーク パスが見つかりません。"}, {u"T:\\", u"x"}}),
              u"共有の定型文を読めません: \\\\s\\a\\: ネットワーク パスが見つかりません。、T:\\: x。"
              u"「再読込」でもう一度読みます。");

    // Long paths are shortened in their middle, keeping both ends, and the whole fits.
    const std::u16string deep = u"\\\\server\\" + std::u16string(200, u'd') + u"\\end\\";
    std::vector<SharedRootFailure> many;
    for (int i = 0; i < 3; ++i) many.push_back({deep, u"アクセスが拒否されました。"});
    const std::u16string three = SharedFailureNotice(many);
    EXPECT_LE(three.size(), 255u);
    EXPECT_NE(three.find(u"\\\\server\\d"), std::u16string::npos);
    EXPECT_NE(three.find(u"d…d"), std::u16string::npos);
    EXPECT_NE(three.find(u"d\\end\\: アクセスが拒否されました。"), std::u16string::npos);
    // So many that even the shortest paths do not fit: cut at the end.
    many.resize(20, many[0]);
    const std::u16string twenty = SharedFailureNotice(many);
    EXPECT_EQ(twenty.size(), 255u);
    EXPECT_TRUE(twenty.ends_with(u"…"));
}

TEST(SharedLibrary, ShortenedInTheMiddleKeepsBothEndsAndWholeCharacters)
{
    EXPECT_EQ(ShortenedInMiddle(u"abcdefghij", 10), u"abcdefghij");
    EXPECT_EQ(ShortenedInMiddle(u"abcdefghij", 7), u"abc…hij");
    EXPECT_EQ(ShortenedInMiddle(u"abcdefghij", 1), u"a…j");
    // A surrogate pair on either side of a cut stays whole.
    const std::u16string pairs = u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600";
    const std::u16string cut = ShortenedInMiddle(pairs, 6);
    EXPECT_LE(cut.size(), 6u);
    for (size_t i = 0; i < cut.size(); ++i) {
        const bool high = cut[i] >= u'\xD800' && cut[i] <= u'\xDBFF', low = cut[i] >= u'\xDC00' && cut[i] <= u'\xDFFF';
        if (high) {
            EXPECT_TRUE(i + 1 < cut.size() && cut[i + 1] >= u'\xDC00');
        }
        if (low) {
            EXPECT_TRUE(i > 0 && cut[i - 1] >= u'\xD800' && cut[i - 1] <= u'\xDBFF');
        }
    }
}

TEST(SharedLibrary, UncPathsAreOnTheNetworkDevicePathsAreNot)
{
    struct Case {
        const char16_t* path;
        bool unc;
    } cases[] = {{u"\\\\server\\share\\", true},
                 {u"//server/share/", true},
                 {u"\\\\?\\UNC\\server\\share\\", true},
                 {u"\\\\?\\C:\\T\\", false},
                 {u"\\\\.\\pipe\\x", false},
                 {u"C:\\T\\", false},
                 {u"S:\\", false},
                 {u"\\T\\", false},
                 {u"", false}};
    for (const Case& c : cases) EXPECT_EQ(IsUncPath(c.path), c.unc) << std::u16string(c.path).size();
}
