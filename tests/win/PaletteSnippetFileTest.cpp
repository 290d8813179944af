// The menu of a snippet in the palette made in this process: the file the right click, Shift+F10
// or the menu key finds, what 「編集」 and 「フォルダで表示」 hand to the shell (through stand-ins
// for the menu and the shell), and a file gone meanwhile.
#include "platform/Messages.h"
#include "platform/SnippetFileMenu.h"
#include "support/win/PaletteDriver.h"
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace ostrel::win;
using ostrel::test::PaletteDriver;
using ostrel::test::TempFolder;

namespace {

// The shell's stand-in: what it saw, and the command its menu answers with.
struct Shell final : SnippetShell {
    UINT command = kNoSnippetCommand;
    int menus = 0;
    POINT at{};
    bool canEdit = false;
    std::vector<std::u16string> opened, shown;
    HRESULT answer = S_OK;  // what the shell says of each command

    UINT Track(HWND, POINT point, bool edit) override
    {
        ++menus;
        at = point;
        canEdit = edit;
        return command;
    }
    HRESULT Open(HWND, const std::u16string& path) override
    {
        opened.push_back(path);
        return answer;
    }
    HRESULT Show(const std::u16string& path) override
    {
        shown.push_back(path);
        return answer;
    }
};

// The tray icon's shell as the palette's stand-in: the icon is taken, and each balloon's text is
// kept.
std::vector<std::wstring> balloons;
BOOL WINAPI Notified(DWORD message, PNOTIFYICONDATAW data)
{
    if (message == NIM_MODIFY && (data->uFlags & NIF_INFO)) balloons.emplace_back(data->szInfo);
    return TRUE;
}

class DesktopPaletteSnippetFile : public ::testing::Test {
protected:
    DesktopPaletteSnippetFile()
    {
        folder_.MakeFolder(L"Templates\\");
        folder_.MakeFolder(L"Templates\\01_挨拶\\");
        folder_.MakeFolder(L"Templates\\02_案内\\");
        folder_.Write(L"Templates\\01_挨拶\\1.txt", "おはようございます。");
        folder_.Write(L"Templates\\01_挨拶\\NOTE.TXT", "ガイドをお送りします");
        folder_.Write(L"Templates\\02_案内\\1.txt", "ご利用ガイド");
    }
    PaletteConfig Config()
    {
        balloons.clear();
        return {folder_.Path16() + u"Templates\\", folder_.Path() + L"Ostrel.ini", &shell_, Notified};
    }
    std::u16string File(const std::u16string& relative) const { return folder_.Path16() + u"Templates\\" + relative; }

    // The right button pressed and let go over the middle of an item, as the mouse sends it.
    static void RightClick(HWND list, int item)
    {
        RECT r{};
        ::SendMessageW(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, at);
        ::SendMessageW(list, WM_RBUTTONUP, 0, at);
        ostrel::test::DispatchPending();
    }
    static int Selected(HWND list) { return static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0)); }

    Shell shell_;
    TempFolder folder_{L"ostrel-menu"};
};

}  // namespace

// The right click opens the menu of the snippet under the pointer, at the pointer, without
// selecting it; 「編集」 hands its file to the associated program and the palette makes way.
TEST_F(DesktopPaletteSnippetFile, TheRightClickedSnippetsFileGoesToTheEditorAndThePaletteHides)
{
    PaletteDriver palette(Config());
    palette.Pause();
    ASSERT_EQ(palette.Count(), 2u);
    ::SendMessageW(palette.List(), LB_SETCURSEL, 0, 0);

    shell_.command = kEditSnippetFile;
    RightClick(palette.List(), 1);
    ASSERT_EQ(shell_.menus, 1);
    EXPECT_EQ(Selected(palette.List()), 0) << "the right button selects nothing";
    EXPECT_TRUE(shell_.canEdit) << "NOTE.TXT is a text file";
    RECT item{};
    ::SendMessageW(palette.List(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    ::MapWindowPoints(palette.List(), nullptr, reinterpret_cast<POINT*>(&item), 2);
    EXPECT_TRUE(::PtInRect(&item, shell_.at)) << "the menu at the pointer";
    EXPECT_EQ(shell_.opened, std::vector<std::u16string>{File(u"01_挨拶\\NOTE.TXT")});
    EXPECT_FALSE(palette.Visible());

    // Beside the items there is no menu; a dismissed menu does nothing.
    palette.Pause();
    ::SendMessageW(palette.List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(palette.List()), MAKELPARAM(5, 30000));
    EXPECT_EQ(shell_.menus, 1);
    shell_.command = kNoSnippetCommand;
    RightClick(palette.List(), 0);
    EXPECT_EQ(shell_.menus, 2);
    EXPECT_EQ(shell_.opened.size(), 1u);
    EXPECT_TRUE(palette.Visible());
}

// Shift+F10 and the menu key (a WM_CONTEXTMENU at -1, -1) open the menu of the selected snippet,
// at that item; a search's result knows its file in its own category.
TEST_F(DesktopPaletteSnippetFile, TheKeyboardsMenuIsTheSelectedSnippetsAndAResultKnowsItsFile)
{
    PaletteDriver palette(Config());
    ASSERT_TRUE(palette.WaitUntilSearchReady(20000));
    palette.Pause();
    shell_.command = kShowSnippetInFolder;
    ::SendMessageW(palette.List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(palette.List()), MAKELPARAM(-1, -1));
    EXPECT_EQ(shell_.menus, 0) << "nothing selected, no menu";

    ::SendMessageW(palette.List(), LB_SETCURSEL, 0, 0);
    ::SendMessageW(palette.List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(palette.List()), MAKELPARAM(-1, -1));
    ASSERT_EQ(shell_.menus, 1);
    RECT item{};
    ::SendMessageW(palette.List(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    ::MapWindowPoints(palette.List(), nullptr, reinterpret_cast<POINT*>(&item), 2);
    EXPECT_TRUE(::PtInRect(&item, shell_.at)) << "the menu on the selected item";
    EXPECT_EQ(shell_.shown, std::vector<std::u16string>{File(u"01_挨拶\\1.txt")});

    palette.Pause();
    palette.SetSearchText(L"利用");
    ASSERT_EQ(palette.ItemTexts(), std::vector<std::wstring>{L"ご利用ガイド"});
    RightClick(palette.List(), 0);
    EXPECT_EQ(shell_.shown.back(), File(u"02_案内\\1.txt"));
}

// A file removed since the list was read: nothing goes to the shell, and the list is read again.
TEST_F(DesktopPaletteSnippetFile, AFileGoneMeanwhileHasTheCategoryReadAgain)
{
    PaletteDriver palette(Config());
    palette.Pause();
    ASSERT_EQ(palette.Count(), 2u);
    ASSERT_TRUE(::DeleteFileW(ToW(File(u"01_挨拶\\1.txt")).c_str()));
    shell_.command = kEditSnippetFile;
    RightClick(palette.List(), 0);
    EXPECT_EQ(shell_.menus, 1);
    EXPECT_TRUE(shell_.opened.empty());
    EXPECT_EQ(palette.ItemTexts(), std::vector<std::wstring>{L"ガイドをお送りします"});
    EXPECT_TRUE(palette.Visible());
}

// A command the shell could not carry out is told, naming the file in the library and the
// system's reason, and the palette stays; the user's own closing of the shell's choice is not.
TEST_F(DesktopPaletteSnippetFile, AFailureOfTheShellIsToldAndThePaletteStays)
{
    PaletteDriver palette(Config());
    palette.Pause();
    ASSERT_EQ(palette.Count(), 2u);
    shell_.command = kEditSnippetFile;
    shell_.answer = HRESULT_FROM_WIN32(ERROR_NO_ASSOCIATION);
    RightClick(palette.List(), 0);
    ASSERT_EQ(balloons.size(), 1u);
    const std::wstring reason = SystemErrorText(ERROR_NO_ASSOCIATION);
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(balloons[0], L"「01_挨拶\\1.txt」を開けませんでした: " + reason);
    EXPECT_TRUE(palette.Visible());

    // The next notice waits for the balloon before it to go.
    ::SendMessageW(palette.Hwnd(), WM_TRAY, 0, NIN_BALLOONTIMEOUT);
    shell_.command = kShowSnippetInFolder;
    shell_.answer = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    RightClick(palette.List(), 1);
    ASSERT_EQ(balloons.size(), 2u);
    EXPECT_EQ(balloons[1],
              L"「01_挨拶\\NOTE.TXT」をフォルダで表示できませんでした: " + SystemErrorText(ERROR_ACCESS_DENIED));

    shell_.command = kEditSnippetFile;
    shell_.answer = HRESULT_FROM_WIN32(ERROR_CANCELLED);
    RightClick(palette.List(), 0);
    EXPECT_EQ(balloons.size(), 2u) << "the user closed the shell's choice";
    EXPECT_TRUE(palette.Visible());
}
