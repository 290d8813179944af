// The ways from the palette made in this process to its settings window: the tray icon's
// double-click, the window menu's item, a click on a hotkey notice (through the tray icon's
// shell, a stand-in here: Wine's tray never says a balloon was clicked); the notice of the first
// start, told once per user; and Pause while the window is open.
#include "SettingsWindow.h"
#include "core/Texts.h"
#include "platform/Messages.h"
#include "support/win/PaletteDriver.h"
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ostrel::win;
using ostrel::test::DispatchPending;
using ostrel::test::PaletteDriver;
using ostrel::test::TempFolder;
namespace texts = ostrel::texts;

namespace {

std::vector<std::wstring> balloons;
BOOL WINAPI Notified(DWORD message, PNOTIFYICONDATAW data)
{
    if (message == NIM_MODIFY && (data->uFlags & NIF_INFO)) balloons.emplace_back(data->szInfo);
    return TRUE;
}

HWND SettingsWindow()
{
    HWND w = ::FindWindowW(ostrel::SettingsWindow::kClassName, nullptr);
    return w && ::IsWindowVisible(w) ? w : nullptr;
}

class DesktopPaletteSettings : public ::testing::Test {
protected:
    DesktopPaletteSettings()
    {
        balloons.clear();
        folder_.MakeFolder(L"Templates\\");
        folder_.MakeFolder(L"Templates\\01_a\\");
        folder_.Write(L"Templates\\01_a\\1.txt", "one");
        folder_.MakeFolder(L"user\\");
    }
    PaletteConfig Config() const
    {
        PaletteConfig config{folder_.Path16() + u"Templates\\", folder_.Path() + L"Ostrel.ini", nullptr, Notified};
        config.userFolder = folder_.Path16() + u"user\\";
        return config;
    }
    void Tray(PaletteDriver& palette, LPARAM what) const
    {
        ::SendMessageW(palette.Hwnd(), WM_TRAY, 1, what);
        DispatchPending();
    }
    static void CloseSettings()
    {
        if (HWND w = SettingsWindow()) ::SendMessageW(w, WM_CLOSE, 0, 0);
        DispatchPending();
    }
    std::wstring Mark() const { return folder_.Path() + L"user\\" + W(texts::kFirstStartMark); }

    TempFolder folder_{L"ostrel-palette-settings"};
};

}  // namespace

TEST_F(DesktopPaletteSettings, TheFirstStartIsToldOnceAndAHotkeyNoticesClickOpensTheWindow)
{
    folder_.Write(L"Ostrel.ini", "[Hotkey]\r\nKey=Hyper+X\r\n");
    const std::wstring firstStart = W(texts::FirstStartNotice(u"Pause"));
    {
        PaletteDriver palette(Config());
        ASSERT_EQ(balloons.size(), 1u) << "the hotkey's notice first, the first start's after it";
        EXPECT_NE(balloons[0].find(W(texts::kHotkeyOpenSettings)), std::wstring::npos);
        EXPECT_EQ(::GetFileAttributesW(Mark().c_str()), INVALID_FILE_ATTRIBUTES) << "not marked before it is shown";

        Tray(palette, NIN_BALLOONUSERCLICK);
        HWND window = SettingsWindow();
        ASSERT_NE(window, nullptr) << "the hotkey notice's click opens the settings window";
        EXPECT_EQ(WindowText(window), W(texts::kSettingsTitle));
        EXPECT_EQ(WindowText(::GetDlgItem(window, ostrel::IDC_SET_KEY)), L"Hyper+X") << "the value as written";
        ASSERT_EQ(balloons.size(), 2u);
        EXPECT_EQ(balloons[1], firstStart);
        EXPECT_NE(::GetFileAttributesW(Mark().c_str()), INVALID_FILE_ATTRIBUTES) << "marked once shown";
        CloseSettings();
    }
    // The next start tells the hotkey's notice only.
    balloons.clear();
    PaletteDriver again(Config());
    Tray(again, NIN_BALLOONTIMEOUT);
    EXPECT_EQ(balloons.size(), 1u);
}

TEST_F(DesktopPaletteSettings, TheDoubleClickAndTheWindowMenuOpenOneWindowThatPauseBringsForward)
{
    folder_.Write(L"user\\" + std::wstring(W(texts::kFirstStartMark)), "");
    PaletteDriver palette(Config());
    EXPECT_TRUE(balloons.empty()) << "no first start: the mark is there";

    // The window menu ends with the settings, after a separator.
    HMENU system = ::GetSystemMenu(palette.Hwnd(), FALSE);
    const int items = ::GetMenuItemCount(system);
    ASSERT_GE(items, 2);
    wchar_t text[64] = {};
    ::GetMenuStringW(system, items - 1, text, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(text), W(texts::kSettingsMenuItem));
    EXPECT_TRUE(::GetMenuState(system, items - 2, MF_BYPOSITION) & MF_SEPARATOR);

    // Opened from the menu, the palette hidden.
    palette.Pause();
    ASSERT_TRUE(palette.Visible());
    ::SendMessageW(palette.Hwnd(), WM_SYSCOMMAND, ::GetMenuItemID(system, items - 1), 0);
    DispatchPending();
    HWND window = SettingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(palette.Visible());

    // Pause brings it to the front instead of showing the palette; a double-click makes no second.
    palette.Pause();
    EXPECT_FALSE(palette.Visible());
    Tray(palette, WM_LBUTTONDOWN);
    Tray(palette, WM_LBUTTONUP);
    Tray(palette, WM_LBUTTONDBLCLK);
    Tray(palette, WM_LBUTTONUP);
    EXPECT_EQ(SettingsWindow(), window);
    EXPECT_FALSE(palette.Visible());
    CloseSettings();
    EXPECT_EQ(SettingsWindow(), nullptr);

    // Closed, the double-click opens it again; Pause shows the palette once it is gone.
    Tray(palette, WM_LBUTTONDBLCLK);
    ASSERT_NE(SettingsWindow(), nullptr);
    CloseSettings();
    palette.Pause();
    EXPECT_TRUE(palette.Visible());
}
