// The settings window with a stand-in for the program's side: a key picked by pressing it in the
// field (the thread's key state set as the keyboard would), the order of OK (the key registered,
// then the file written) and what is left as it was when a step fails.
#include "SettingsWindow.h"
#include "core/Texts.h"
#include "platform/Settings.h"
#include "platform/Win.h"
#include "support/win/MessagePump.h"
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace ostrel;
using ostrel::test::DispatchPending;
using ostrel::test::TempFolder;

namespace {

// The program's side: which keys it was asked to use, and those that another program holds.
class StandInHost : public SettingsHost {
public:
    std::optional<Hotkey> HotkeyInUse() const override { return inUse; }
    void SuspendHotkey() override { ++suspended; }
    void ResumeHotkey() override { ++resumed; }
    bool UseHotkey(std::optional<Hotkey> key) override
    {
        asked.push_back(key);
        if (key && taken.count(HotkeyName(*key))) return false;
        inUse = key;
        return true;
    }
    void SettingsSaved(const SettingsChoice& chosen) override { saved.push_back(chosen); }
    void ClearUsage() override { ++cleared; }

    std::optional<Hotkey> inUse = Hotkey{};
    std::set<std::u16string> taken;
    std::vector<std::optional<Hotkey>> asked;
    std::vector<SettingsChoice> saved;
    int suspended = 0, resumed = 0, cleared = 0;
};

std::string ReadAll(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::wstring TextOf(HWND window, int id)
{
    return win::WindowText(::GetDlgItem(window, id));
}

class DesktopSettingsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_.Write(L"Ostrel.ini", kFile);
        window_.Open(win::ChoiceOf(win::ReadSettings(IniPath())));
        DispatchPending();
        ASSERT_TRUE(window_.IsOpen());
    }
    void TearDown() override
    {
        ::SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
        window_.Cancel();
        SetHeld({});
    }

    std::wstring IniPath() const { return folder_.Path() + L"Ostrel.ini"; }
    HWND Item(int id) const { return ::GetDlgItem(window_.Hwnd(), id); }

    // The keys held, in the thread's key state, as the keyboard leaves it.
    static void SetHeld(std::initializer_list<int> keys)
    {
        BYTE state[256] = {};
        for (int vk : keys) state[vk] = 0x80;
        ::SetKeyboardState(state);
    }
    // A press in the key field with the modifiers held, then everything let go.
    void Press(std::initializer_list<int> held, int vk)
    {
        ::SetFocus(Item(IDC_SET_KEY));
        SetHeld(held);
        ::SendMessageW(Item(IDC_SET_KEY),
                       (std::find(held.begin(), held.end(), VK_MENU) != held.end()) ? WM_SYSKEYDOWN : WM_KEYDOWN, vk,
                       1);
        SetHeld({});
        DispatchPending();
    }
    void Click(int id)
    {
        ::SendMessageW(Item(id), BM_CLICK, 0, 0);
        DispatchPending();
    }

    static constexpr char kFile[] = "[MainForm]\r\nWidth=700\r\n\r\n[Library]\r\nShared1=S:\\x\r\n\r\n";
    TempFolder folder_{L"settings-window"};
    StandInHost host_;
    // What the folder picker gives, one a click of 「追加…」 (nothing: cancelled).
    std::vector<std::optional<std::u16string>> picks_;
    SettingsWindow window_{host_, {folder_.Path() + L"Ostrel.ini", L"C:\\Ostrel\\Ostrel.exe", L"", [this](HWND) {
                                       std::optional<std::u16string> pick;
                                       if (!picks_.empty()) {
                                           pick = picks_.front();
                                           picks_.erase(picks_.begin());
                                       }
                                       return pick;
                                   }}};
};

}  // namespace

TEST_F(DesktopSettingsWindow, OkUsesTheKeyPressedAndWritesOnlyWhatChanged)
{
    EXPECT_EQ(win::WindowText(window_.Hwnd()), win::W(texts::kSettingsTitle));
    EXPECT_EQ(::GetFocus(), Item(IDC_SET_KEY)) << "the key field has the focus when the window opens";
    EXPECT_EQ(TextOf(window_.Hwnd(), IDC_SET_KEY), L"Pause");
    EXPECT_EQ(host_.suspended, 1) << "the program's key is given back while the field has the focus";

    Press({VK_CONTROL, VK_SHIFT}, 'K');
    EXPECT_EQ(TextOf(window_.Hwnd(), IDC_SET_KEY), L"Ctrl+Shift+K");
    Click(IDC_SET_PLACEHOLDERS);
    Click(IDOK);

    EXPECT_FALSE(window_.IsOpen());
    ASSERT_EQ(host_.asked.size(), 1u);
    EXPECT_EQ(host_.asked[0], (Hotkey{kModControl | kModShift, 'K'}));
    EXPECT_EQ(host_.suspended, host_.resumed) << "the key was taken again before it was replaced";
    ASSERT_EQ(host_.saved.size(), 1u);
    EXPECT_EQ(host_.saved[0], (SettingsChoice{u"Ctrl+Shift+K", true, false, false, false, {u"S:\\x\\"}}));
    EXPECT_EQ(ReadAll(IniPath()),
              "[MainForm]\r\nWidth=700\r\n\r\n[Library]\r\nShared1=S:\\x\r\n\r\n[Hotkey]\r\nKey=Ctrl+Shift+K\r\n\r\n"
              "[Insert]\r\nPlaceholders=1\r\n\r\n");
}

TEST_F(DesktopSettingsWindow, ARefusedPressSaysWhyAndIsNotTheChoice)
{
    Press({}, 'A');
    EXPECT_EQ(TextOf(window_.Hwnd(), IDC_SET_KEY_STATUS),
              win::W(texts::HotkeyInvalid(u"A", HotkeyProblemReason(HotkeyProblem::TypingKey))));
    Press({VK_CONTROL}, 'V');
    EXPECT_EQ(TextOf(window_.Hwnd(), IDC_SET_KEY_STATUS),
              win::W(texts::HotkeyInvalid(u"Ctrl+V", HotkeyProblemReason(HotkeyProblem::PasteKey))));
    Click(IDOK);
    EXPECT_FALSE(window_.IsOpen());
    EXPECT_TRUE(host_.asked.empty());
    EXPECT_EQ(ReadAll(IniPath()), kFile) << "nothing changed, nothing written";
}

TEST_F(DesktopSettingsWindow, AKeyAnotherProgramHoldsKeepsTheWindowOpenAndWritesNothing)
{
    host_.taken = {u"Ctrl+Shift+K"};
    Press({VK_CONTROL, VK_SHIFT}, 'K');
    Click(IDOK);
    EXPECT_TRUE(window_.IsOpen());
    EXPECT_EQ(TextOf(window_.Hwnd(), IDC_SET_KEY_STATUS), win::W(texts::kSettingsKeyTaken));
    EXPECT_EQ(host_.inUse, Hotkey{}) << "the previous key still works";
    EXPECT_TRUE(host_.saved.empty());
    EXPECT_EQ(ReadAll(IniPath()), kFile);

    // Another key then goes through.
    Press({VK_CONTROL, VK_MENU}, VK_F9);
    Click(IDOK);
    EXPECT_FALSE(window_.IsOpen());
    EXPECT_EQ(host_.inUse, (Hotkey{kModControl | kModAlt, VK_F9}));
}

TEST_F(DesktopSettingsWindow, AFileThatCannotBeWrittenBringsThePreviousKeyBack)
{
    ::SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_READONLY);
    Press({VK_CONTROL, VK_SHIFT}, 'K');
    Click(IDOK);
    EXPECT_TRUE(window_.IsOpen());
    const std::wstring status = TextOf(window_.Hwnd(), IDC_SET_STATUS);
    const std::wstring said = win::W(texts::SettingsCannotWrite(u""));
    EXPECT_EQ(status.substr(0, said.size()), said);
    EXPECT_GT(status.size(), said.size()) << "the system's reason follows";
    ASSERT_EQ(host_.asked.size(), 2u);
    EXPECT_EQ(host_.asked[1], Hotkey{}) << "Pause, in use before, is back";
    EXPECT_EQ(host_.inUse, Hotkey{});
    EXPECT_TRUE(host_.saved.empty());
    EXPECT_EQ(ReadAll(IniPath()), kFile);
}

TEST_F(DesktopSettingsWindow, PauseComesBackOnlyWhereAKeyWasWrittenAndCancelChangesNothing)
{
    // Cancel after a press: nothing asked, nothing written.
    Press({VK_CONTROL, VK_SHIFT}, 'K');
    Click(IDCANCEL);
    EXPECT_FALSE(window_.IsOpen());
    EXPECT_TRUE(host_.asked.empty());
    EXPECT_EQ(host_.suspended, host_.resumed);
    EXPECT_EQ(ReadAll(IniPath()), kFile);

    // A file with a key: 「Pause に戻す」 writes Pause in its place.
    folder_.Write(L"Ostrel.ini", "[Hotkey]\r\nKey=ctrl+alt+f9\r\n");
    host_.inUse = Hotkey{kModControl | kModAlt, VK_F9};
    window_.Open(win::ChoiceOf(win::ReadSettings(IniPath())));
    DispatchPending();
    EXPECT_EQ(TextOf(window_.Hwnd(), IDC_SET_KEY), L"Ctrl+Alt+F9") << "shown by its name";
    Click(IDC_SET_PAUSE);
    EXPECT_EQ(TextOf(window_.Hwnd(), IDC_SET_KEY), L"Pause");
    Click(IDOK);
    EXPECT_EQ(host_.inUse, Hotkey{});
    EXPECT_EQ(ReadAll(IniPath()), "[Hotkey]\r\nKey=Pause\r\n\r\n");
}

// Also run in a Wine prefix of its own at 144 DPI (OSTREL_EXPECT_DPI says so): every control's
// text fits it, and every control lies in the window, in the middle of the work area.
TEST_F(DesktopSettingsWindow, ItsSizesFollowTheDpiAndEveryTextFits)
{
    const HWND w = window_.Hwnd();
    const UINT dpi = ::GetDpiForWindow(w);
    if (const char* expected = std::getenv("OSTREL_EXPECT_DPI")) {
        EXPECT_EQ(dpi, static_cast<UINT>(std::atoi(expected))) << "the prefix is not at the DPI of the run";
    }
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(Item(IDC_SET_KEY), WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -MulDiv(15, static_cast<int>(dpi), 96));
    RECT client{};
    ::GetClientRect(w, &client);
    ::MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&client), 2);
    HDC dc = ::GetDC(w);
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(Item(IDC_SET_KEY), WM_GETFONT, 0, 0)));
    for (int id : std::initializer_list<int>{IDC_SET_KEY_LABEL, IDC_SET_KEY, IDC_SET_WIN, IDC_SET_PAUSE,
                                             IDC_SET_KEY_STATUS, IDC_SET_PLACEHOLDERS, IDC_SET_RESTORE, IDC_SET_HISTORY,
                                             IDC_SET_SIGN_IN, IDC_SET_STATUS, IDOK, IDCANCEL}) {
        RECT rc{};
        ::GetWindowRect(Item(id), &rc);
        SCOPED_TRACE(id);
        EXPECT_GE(rc.left, client.left);
        EXPECT_GE(rc.top, client.top);
        EXPECT_LE(rc.right, client.right);
        EXPECT_LE(rc.bottom, client.bottom);
        const std::wstring text = win::WindowText(Item(id));
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        const bool checkBox = id == IDC_SET_WIN || (id >= IDC_SET_PLACEHOLDERS && id <= IDC_SET_SIGN_IN);
        // A check box's text follows its box (about 13 pixels and a gap at 96 DPI).
        EXPECT_LE(extent.cx + (checkBox ? MulDiv(16, static_cast<int>(dpi), 96) : 0), rc.right - rc.left);
        EXPECT_LE(extent.cy, rc.bottom - rc.top);
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(w, dc);

    RECT rc{}, work{};
    ::GetWindowRect(w, &rc);
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(std::abs((rc.left + rc.right) - (work.left + work.right)), 2);
    EXPECT_LE(std::abs((rc.top + rc.bottom) - (work.top + work.bottom)), 2);
}

// The Win box is a modifier the keyboard cannot give the field (the system takes most Win
// combinations first): checked, it is part of the next press and of the key chosen; unchecking it
// where the key would then be refused leaves it checked and says why.
TEST_F(DesktopSettingsWindow, TheWinBoxAddsWinToTheKeyAndKeepsItWhereTheKeyNeedsIt)
{
    Click(IDC_SET_WIN);
    Press({VK_CONTROL, VK_MENU}, 'Q');
    EXPECT_EQ(TextOf(window_.Hwnd(), IDC_SET_KEY), L"Ctrl+Alt+Win+Q");
    Click(IDC_SET_WIN);
    EXPECT_EQ(::SendMessageW(Item(IDC_SET_WIN), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(TextOf(window_.Hwnd(), IDC_SET_KEY_STATUS),
              win::W(texts::HotkeyInvalid(u"Ctrl+Alt+Q", HotkeyProblemReason(HotkeyProblem::AltGrKey))));
    EXPECT_EQ(TextOf(window_.Hwnd(), IDC_SET_KEY), L"Ctrl+Alt+Win+Q");

    // Unchecked from a key that needs no Win, Win goes from it.
    Press({VK_CONTROL, VK_SHIFT}, VK_F9);
    EXPECT_EQ(TextOf(window_.Hwnd(), IDC_SET_KEY), L"Ctrl+Shift+Win+F9");
    Click(IDC_SET_WIN);
    EXPECT_EQ(TextOf(window_.Hwnd(), IDC_SET_KEY), L"Ctrl+Shift+F9");
    Click(IDOK);
    EXPECT_EQ(host_.inUse, (Hotkey{kModControl | kModShift, VK_F9}));
}

// The shared folders: 「追加…」 adds the picked folder at the end (one listed already is selected
// instead), 「削除」 removes the selected one; with the frequent row and 「使用履歴を消去」 they count
// at OK and not at all at キャンセル.
TEST_F(DesktopSettingsWindow, SharedFoldersTheFrequentRowAndClearingTheUsageCountAtOk)
{
    const HWND list = Item(IDC_SET_SHARED);
    const auto listed = [&] {
        std::vector<std::wstring> items;
        const auto n = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            wchar_t text[MAX_PATH] = {};
            ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            items.emplace_back(text);
        }
        return items;
    };
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"S:\\x\\"})) << "as the file names them";
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_SET_REMOVE_SHARED))) << "nothing selected";

    picks_ = {u"\\\\srv\\共有;案内", std::nullopt, u"s:\\X"};
    Click(IDC_SET_ADD_SHARED);
    Click(IDC_SET_ADD_SHARED);  // cancelled
    Click(IDC_SET_ADD_SHARED);  // listed already: selected
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"S:\\x\\", L"\\\\srv\\共有;案内\\"}));
    EXPECT_EQ(::SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_SET_REMOVE_SHARED)));
    Click(IDC_SET_REMOVE_SHARED);
    EXPECT_EQ(listed(), (std::vector<std::wstring>{L"\\\\srv\\共有;案内\\"}));
    Click(IDC_SET_FREQUENT);
    Click(IDC_SET_CLEAR_USAGE);
    Click(IDOK);

    EXPECT_FALSE(window_.IsOpen());
    EXPECT_EQ(host_.cleared, 1);
    ASSERT_EQ(host_.saved.size(), 1u);
    EXPECT_TRUE(host_.saved[0].frequent);
    EXPECT_EQ(host_.saved[0].shared, (std::vector<std::u16string>{u"\\\\srv\\共有;案内\\"}));
    // The file: UTF-8 with its mark now (the ANSI code page has no 共有), Shared1 in its place.
    const std::string file = ReadAll(IniPath());
    EXPECT_EQ(file,
              "\xEF\xBB\xBF[MainForm]\r\nWidth=700\r\n\r\n[Library]\r\nShared1=\\\\srv\\\xE5\x85\xB1\xE6\x9C\x89;"
              "\xE6\xA1\x88\xE5\x86\x85\\\r\n\r\n[Palette]\r\nFrequent=1\r\n\r\n");

    // Opened again and cancelled after the same changes: nothing counts.
    window_.Open(win::ChoiceOf(win::ReadSettings(IniPath())));
    DispatchPending();
    Click(IDC_SET_FREQUENT);
    Click(IDC_SET_CLEAR_USAGE);
    Click(IDCANCEL);
    EXPECT_EQ(host_.cleared, 1);
    EXPECT_EQ(host_.saved.size(), 1u);
    EXPECT_EQ(ReadAll(IniPath()), file);
}
