// The grid's row 「よく使う」 in the palette made in this process: switched on in the settings file,
// it comes once something was used, above the folders' rows and apart from them (a folder of the
// same name stays a row of its own), listing the snippets used most from their files as they are
// now, each under its category's name; start-up keeps the first folder current.
#include "core/Texts.h"
#include "core/Usage.h"
#include "platform/UsageStore.h"
#include "support/win/PaletteDriver.h"
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ostrel::win;
using ostrel::test::PaletteDriver;
using ostrel::test::TempFolder;
namespace texts = ostrel::texts;

namespace {

std::wstring RowText(HWND grid, int row)
{
    wchar_t text[256] = {};
    LVITEMW item{};
    item.iSubItem = 1;
    item.pszText = text;
    item.cchTextMax = 256;
    ::SendMessageW(grid, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

std::vector<std::wstring> Rows(HWND grid)
{
    std::vector<std::wstring> rows;
    const auto n = static_cast<int>(::SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) rows.push_back(RowText(grid, i));
    return rows;
}

class DesktopPaletteFrequent : public ::testing::Test {
protected:
    DesktopPaletteFrequent()
    {
        folder_.MakeFolder(L"Templates\\");
        folder_.MakeFolder(L"Templates\\01_挨拶\\");
        folder_.MakeFolder(L"Templates\\02_よく使う\\");
        folder_.Write(L"Templates\\01_挨拶\\1.txt", "おはようございます。");
        folder_.Write(L"Templates\\01_挨拶\\2.txt", "こんにちは。");
        folder_.Write(L"Templates\\02_よく使う\\1.txt", "folder's own");
        folder_.MakeFolder(L"user\\");
    }
    PaletteConfig Config() const
    {
        PaletteConfig config{folder_.Path16() + u"Templates\\", folder_.Path() + L"Ostrel.ini"};
        config.userFolder = folder_.Path16() + u"user\\";
        return config;
    }
    // A record of uses: 2.txt used three times, a file gone since twice, 1.txt once.
    void WriteUsage() const
    {
        ostrel::UsageTable table;
        const std::u16string root = folder_.Path16() + u"Templates\\";
        const ostrel::UsageDay today = LocalDay();
        for (int i = 0; i < 3; ++i) table.Use(root, u"01_挨拶\\2.txt", today);
        for (int i = 0; i < 2; ++i) table.Use(root, u"01_挨拶\\gone.txt", today);
        table.Use(root, u"01_挨拶\\1.txt", today);
        folder_.Write(L"user\\usage.txt", ostrel::FormatUsage(table));
    }

    TempFolder folder_{L"ostrel-frequent"};
};

}  // namespace

TEST_F(DesktopPaletteFrequent, OnceSomethingWasUsedTheFirstRowListsItFromItsFileUnderItsCategory)
{
    folder_.Write(L"Ostrel.ini", "[Palette]\r\nFrequent=1\r\n");
    WriteUsage();
    // The file changed since its uses: its text as it is now.
    folder_.Write(L"Templates\\01_挨拶\\2.txt", "こんにちは、新しい文。");
    PaletteDriver palette(Config());
    EXPECT_EQ(Rows(palette.Grid()), (std::vector<std::wstring>{W(texts::kFrequentRow), L"挨拶", L"よく使う"}))
        << "the row first; the folder of the same name a row of its own";
    EXPECT_EQ(palette.ItemTexts(), (std::vector<std::wstring>{L"おはようございます。", L"こんにちは、新しい文。"}))
        << "start-up shows the first folder's snippets";
    const int plainHeight = palette.ItemHeights()[0];

    palette.ClickRow(0);
    EXPECT_EQ(palette.ItemTexts(), (std::vector<std::wstring>{L"こんにちは、新しい文。", L"おはようございます。"}))
        << "the most used first, the file gone left out";
    EXPECT_GT(palette.ItemHeights()[1], plainHeight) << "each under its category's name, a line above it";

    palette.ClickRow(2);
    EXPECT_EQ(palette.ItemTexts(), (std::vector<std::wstring>{L"folder's own"}));
}

TEST_F(DesktopPaletteFrequent, OffOrWithNothingUsedTheGridShowsTheFoldersAlone)
{
    WriteUsage();
    {
        PaletteDriver palette(Config());
        EXPECT_EQ(Rows(palette.Grid()), (std::vector<std::wstring>{L"挨拶", L"よく使う"})) << "off by default";
    }
    folder_.Write(L"Ostrel.ini", "[Palette]\r\nFrequent=1\r\n");
    ::DeleteFileW((folder_.Path() + L"user\\usage.txt").c_str());
    PaletteDriver palette(Config());
    EXPECT_EQ(Rows(palette.Grid()), (std::vector<std::wstring>{L"挨拶", L"よく使う"})) << "nothing used yet";
}
