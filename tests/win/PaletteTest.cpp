// The palette made in this process on a small library of the test's own: its layout at 96 DPI
// and again after the window has moved to a monitor of 144 DPI, its buttons, and its snippet list.
#include "core/Dpi.h"
#include "platform/Accessibility.h"
#include "platform/File.h"
#include "platform/Settings.h"
#include "support/ScopedOverride.h"
#include "support/win/PaletteDriver.h"
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using ostrel::test::PaletteDriver;
using ostrel::test::ScopedOverride;
using ostrel::test::TempFolder;

namespace {

// A template root with one category "01_a" of the given snippet files, and a settings path beside
// it, in a temporary folder of the test's own.
class Library {
public:
    struct File {
        const wchar_t* name;
        std::string text;
    };
    explicit Library(std::vector<File> files = {{L"1.txt", "one line"}, {L"2.txt", "first line\r\nsecond line"}})
    {
        folder_.MakeFolder(L"Templates\\");
        folder_.MakeFolder(L"Templates\\01_a\\");
        for (const auto& f : files) folder_.Write(std::wstring(L"Templates\\01_a\\") + f.name, f.text);
    }
    PaletteConfig Config() const { return {folder_.Path16() + u"Templates\\", folder_.Path() + L"Ostrel.ini"}; }
    const TempFolder& Folder() const { return folder_; }
    void WriteSettings(std::string_view text) const { folder_.Write(L"Ostrel.ini", text); }

private:
    TempFolder folder_{L"ostrel-palette"};
};

void ExpectLayout(const PaletteDriver& palette, int panel, int grid, int splitter, RECT reload)
{
    RECT p = palette.ChildRect(IDC_Panel1), g = palette.ChildRect(IDC_DBG_bunrui), s = palette.ChildRect(IDC_Splitter1),
         l = palette.ChildRect(IDC_LB_text), b = palette.ChildRect(IDC_B_add);
    EXPECT_EQ(p.bottom - p.top, panel);
    EXPECT_EQ(g.top, panel);
    EXPECT_EQ(g.right - g.left, grid);
    EXPECT_EQ(s.left, grid);
    EXPECT_EQ(s.right - s.left, splitter);
    EXPECT_EQ(l.left, grid + splitter);
    EXPECT_EQ(b.left, reload.left);
    EXPECT_EQ(b.top, reload.top);
    EXPECT_EQ(b.right - b.left, reload.right);
    EXPECT_EQ(b.bottom - b.top, reload.bottom);
}

// Answers OK to every message box that a thread of this process shows while it lives, and counts
// them: the palette reports a snippet it cannot read in a message box of its own thread.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(DWORD thread) : thread_(thread), worker_([this] { Run(); }) {}
    ~MessageBoxAnswerer()
    {
        stop_ = true;
        worker_.join();
    }
    int Answered() const { return answered_; }

private:
    void Run()
    {
        while (!stop_) {
            ::EnumThreadWindows(
                thread_,
                [](HWND w, LPARAM self) {
                    wchar_t cls[16] = {};
                    ::GetClassNameW(w, cls, 16);
                    if (std::wstring_view(cls) == L"#32770" && ::IsWindowVisible(w)) {
                        ::PostMessageW(w, WM_COMMAND, IDOK, 0);
                        ++reinterpret_cast<MessageBoxAnswerer*>(self)->answered_;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(this));
            ::Sleep(20);
        }
    }
    DWORD thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread worker_;
};

}  // namespace

TEST(DesktopPalette, LayoutAndItemHeightsFollowTheMonitorDpi)
{
    const Library library;
    PaletteDriver palette(library.Config());
    HWND h = palette.Hwnd();
    ASSERT_TRUE(h);
    if (::GetDpiForWindow(h) != 96) GTEST_SKIP() << "the test display is not at 96 DPI";

    ExpectLayout(palette, 48, 200, 7, RECT{9, 9, 88, 31});
    const int oneLine96 = palette.ItemHeight(0), twoLines96 = palette.ItemHeight(1);
    // A line of text and 4 pixels above and below it; a second line adds one line height.
    EXPECT_EQ(twoLines96 - oneLine96, oneLine96 - 8);

    RECT suggested{100, 100, 100 + 975, 100 + 525};
    ::SendMessageW(h, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    RECT outer{};
    ::GetWindowRect(h, &outer);
    EXPECT_EQ(outer.right - outer.left, 975);
    ExpectLayout(palette, 72, 300, 11, RECT{14, 14, 132, 47});
    const int oneLine144 = palette.ItemHeight(0), twoLines144 = palette.ItemHeight(1);
    EXPECT_EQ(twoLines144 - oneLine144, oneLine144 - 12);
    EXPECT_GT(oneLine144, oneLine96);
}

TEST(DesktopPalette, EveryCaptionFitsItsButtonAndNoButtonOverlapsTheNext)
{
    const Library library;
    PaletteDriver palette(library.Config());
    HWND h = palette.Hwnd();
    ASSERT_TRUE(h);
    if (::GetDpiForWindow(h) != 96) GTEST_SKIP() << "the test display is not at 96 DPI";

    struct Given {
        int id, left, width;
    } given[] = {{IDC_B_add, 9, 88}, {IDC_B_del, 127, 88}, {IDC_B_close, 244, 72}};
    // Hidden, the buttons stand at their given places: no caption has been measured in a font.
    for (const auto& g : given) {
        const RECT r = palette.ChildRect(g.id);
        EXPECT_EQ(r.left, g.left) << "button " << g.id;
        EXPECT_EQ(r.right - r.left, g.width) << "button " << g.id;
    }
    // Shown, each is fitted to its caption.
    palette.Pause();
    HWND panel = ::GetDlgItem(h, IDC_Panel1);
    int previousRight = 0, previousGivenRight = 0;
    for (const auto& g : given) {
        HWND button = ::GetDlgItem(panel, g.id);
        wchar_t caption[64]{};
        const int length = ::GetWindowTextW(button, caption, 64);
        HDC dc = ::GetDC(button);
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(button, WM_GETFONT, 0, 0)));
        SIZE text{};
        ::GetTextExtentPoint32W(dc, caption, length, &text);
        ::SelectObject(dc, old);
        ::ReleaseDC(button, dc);

        const RECT r = palette.ChildRect(g.id);
        const int width = r.right - r.left;
        // The caption and a little room on each side; where that fits, the given width stands.
        EXPECT_GE(width, text.cx + 8) << "button " << g.id;
        if (text.cx + 16 <= g.width) {
            EXPECT_EQ(width, g.width) << "button " << g.id;
        }
        // The gap to the left neighbour stays as given.
        if (previousRight) {
            EXPECT_EQ(r.left - previousRight, g.left - previousGivenRight) << "button " << g.id;
        }
        previousRight = r.right;
        previousGivenRight = g.left + g.width;
    }
}

TEST(DesktopPalette, ALongSnippetIsCappedAtTheTallestItemAndKeepsItsWholeText)
{
    std::string longText;
    for (int i = 1; i <= 60; ++i) longText += "line " + std::to_string(i) + "\r\n";
    longText += "the end";
    // One paragraph of 8 MB, first so that it is painted: laid out whole, it would take hours.
    std::string huge;
    for (int i = 0; i < 1'000'000; ++i) huge += "snippet ";
    const Library library({{L"1.txt", huge}, {L"2.txt", longText}, {L"3.txt", "short"}});
    PaletteDriver palette(library.Config());
    HWND h = palette.Hwnd();
    ASSERT_TRUE(h);
    ::ShowWindow(h, SW_SHOWNOACTIVATE);
    ::UpdateWindow(h);  // the items in view painted

    // Windows allows 255 pixels at most and Wine keeps any height: the program asks for no more.
    EXPECT_EQ(palette.ItemHeight(0), 255);
    EXPECT_EQ(palette.ItemHeight(1), 255);
    EXPECT_LT(palette.ItemHeight(2), 255);
    // The list box does not hold the texts, yet every reader of an item gets the whole snippet.
    EXPECT_EQ(palette.ItemText(0), std::wstring(huge.begin(), huge.end()));
    EXPECT_EQ(palette.ItemText(1), std::wstring(longText.begin(), longText.end()));
    EXPECT_EQ(palette.ItemText(2), L"short");
    EXPECT_EQ(::SendMessageW(::GetDlgItem(h, IDC_LB_text), LB_GETTEXTLEN, 3, 0), LB_ERR);
    ::ShowWindow(h, SW_HIDE);
}

TEST(DesktopPalette, ItemsAreMeasuredAgainWhenTheListsWidthChanges)
{
    const std::string paragraph =
        "Thank you for your message. We have received your request and will get back to you within two "
        "business days with a detailed answer and a quote.";
    const Library library({{L"1.txt", paragraph}, {L"2.txt", "short"}, {L"3.txt", paragraph + " " + paragraph}});
    PaletteDriver palette(library.Config());
    HWND h = palette.Hwnd();
    ASSERT_TRUE(h);

    // Each width in turn: the heights after the resize are those a fresh fill at that width gives.
    std::vector<int> previous = palette.ItemHeights();
    for (int width : {420, 900, 600}) {
        palette.SetWidth(width);
        const std::vector<int> resized = palette.ItemHeights();
        EXPECT_NE(resized, previous) << "width " << width;
        palette.ClickReload();
        EXPECT_EQ(palette.ItemHeights(), resized) << "width " << width;
        previous = resized;
    }
}

TEST(DesktopPalette, AReloadThatFindsNoCategoryLeavesNoSnippetBehind)
{
    const Library library({{L"1.txt", "one"}, {L"2.txt", "two"}});
    PaletteDriver palette(library.Config());
    ASSERT_EQ(palette.ItemTexts(), (std::vector<std::wstring>{L"one", L"two"}));

    // Removed as a file manager removes it once the palette is up. (A folder that holds a file
    // open cannot be removed, whatever the sharing: the search's reading keeps each file open only
    // while it reads it, and shares deleting with others meanwhile.)
    ASSERT_TRUE(palette.WaitUntilSearchReady());
    const std::wstring folder = library.Folder().Path() + L"Templates\\01_a\\";
    TempFolder::RemoveTree(folder);
    ASSERT_EQ(::GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES) << "the folder could not be removed";
    palette.ClickReload();
    EXPECT_EQ(palette.Count(), 0u);
    // No reader of the list gets a text of the category that was shown.
    EXPECT_EQ(palette.TextLength(0), LB_ERR);
    EXPECT_EQ(palette.TextLength(1), LB_ERR);
}

// Whether a hotkey is free: registered for a moment by a window of the test's own, and given back.
bool HotkeyFree(UINT modifiers, UINT vk)
{
    HWND w = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const bool registered = ::RegisterHotKey(w, 1, modifiers, vk) != FALSE;
    const DWORD error = ::GetLastError();
    if (registered) ::UnregisterHotKey(w, 1);
    ::DestroyWindow(w);
    EXPECT_TRUE(registered || error == ERROR_HOTKEY_ALREADY_REGISTERED) << error;
    return registered;
}

TEST(DesktopPalette, RegistersTheHotkeyOfItsSettingsOrPauseWhenTheValueCannotBeUsedOrItsKeyIsTaken)
{
    struct Case {
        const char* ini;
        bool held;           // another window holds the key of the setting
        UINT modifiers, vk;  // what the palette holds
    } cases[] = {
        {"", false, 0, VK_PAUSE},
        {"[Hotkey]\r\nKey=Ctrl+Shift+F9\r\n", false, MOD_CONTROL | MOD_SHIFT, VK_F9},
        {"[hotkey]\r\nkey=ｃｔｒｌ＋ｐａｕｓｅ\r\n", false, MOD_CONTROL, VK_CANCEL},
        {"[Hotkey]\r\nKey=Foo+Q\r\n", false, 0, VK_PAUSE},
        {"[Hotkey]\r\nKey=A\r\n", false, 0, VK_PAUSE},
        {"[Hotkey]\r\nKey=Ctrl+Alt+Q\r\n", false, 0, VK_PAUSE},
        {"[Hotkey]\r\nKey=Ctrl+Shift+F9\r\n", true, 0, VK_PAUSE},
    };
    for (const auto& c : cases) {
        const Library library;
        library.WriteSettings(c.ini);
        HWND holder = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        if (c.held) {
            ASSERT_TRUE(::RegisterHotKey(holder, 1, MOD_CONTROL | MOD_SHIFT, VK_F9));
        }
        {
            const PaletteDriver palette(library.Config());
            EXPECT_FALSE(HotkeyFree(c.modifiers, c.vk)) << c.ini;
            // Pause stays free for other programs when another key is set.
            if (c.vk != VK_PAUSE) {
                EXPECT_TRUE(HotkeyFree(0, VK_PAUSE)) << c.ini;
            }
        }
        if (c.held) ::UnregisterHotKey(holder, 1);
        ::DestroyWindow(holder);
        // Given back with the palette.
        EXPECT_TRUE(HotkeyFree(c.modifiers, c.vk)) << c.ini;
    }
}

TEST(DesktopPalette, TheEndOfASessionWritesTheSizeAtTheDpiTheNextStartMakesTheWindowAt)
{
    const Library library;
    const PaletteDriver palette(library.Config());
    HWND h = palette.Hwnd();
    ASSERT_TRUE(h);
    if (::GetDpiForWindow(h) != 96) GTEST_SKIP() << "the test display is not at 96 DPI";
    const std::wstring ini = library.Folder().Path() + L"Ostrel.ini";
    const auto written = [&] {
        const ostrel::win::Settings settings = ostrel::win::ReadSettings(ini);
        return std::pair{settings.size.width, settings.size.height};
    };

    // Only a session that really ends writes the size.
    ::SetWindowPos(h, nullptr, 0, 0, 700, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(h, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_EQ(::GetFileAttributesW(ini.c_str()), INVALID_FILE_ATTRIBUTES);
    ::SendMessageW(h, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(written(), std::pair(700, 400));

    // Last shown on a monitor at 150 %, it is written as it would be made at this start's 100 %.
    RECT suggested{100, 100, 100 + 975, 100 + 525};
    ::SendMessageW(h, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    ::SendMessageW(h, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(written(), std::pair(650, 350));
}

TEST(DesktopPalette, TheEndOfASessionLeavesTheFileAsItIsWhenTheSizeIsWhatItHolds)
{
    const Library library;
    const std::string mine = "; my settings\r\n[MainForm]\r\nWidth=700\r\nHeight=400\r\n\r\n[Hotkey]\r\n; Key=F9\r\n";
    library.WriteSettings(mine);
    const PaletteDriver palette(library.Config());
    HWND h = palette.Hwnd();
    ASSERT_TRUE(h);
    if (::GetDpiForWindow(h) != 96) GTEST_SKIP() << "the test display is not at 96 DPI";
    const std::wstring ini = library.Folder().Path() + L"Ostrel.ini";
    const auto bytes = [&] {
        ostrel::win::FileBytes file = ostrel::win::ReadWholeFile(ini.c_str());
        return file.bytes;
    };

    // Never resized: the file stays byte for byte, comments and blank lines included.
    ::SendMessageW(h, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(bytes(), mine);
    // A size the user typed into the file meanwhile is not overwritten either.
    const std::string typed = "[MainForm]\r\nWidth=800\r\nHeight=500\r\n";
    library.WriteSettings(typed);
    ::SendMessageW(h, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(bytes(), typed);
    // Resized: the new size is written.
    ::SetWindowPos(h, nullptr, 0, 0, 720, 420, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(h, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    const ostrel::win::Settings settings = ostrel::win::ReadSettings(ini);
    EXPECT_EQ(std::pair(settings.size.width, settings.size.height), std::pair(720, 420));
}

TEST(DesktopPalette, AReloadWhoseFirstCategoryReportsAnErrorStillReadsTheLibraryForTheSearch)
{
    const Library library({{L"1.txt", "one"}, {L"2.txt", "\xff not UTF-8"}});
    const MessageBoxAnswerer answerer(::GetCurrentThreadId());
    PaletteDriver palette(library.Config());
    ASSERT_TRUE(palette.WaitUntilSearchReady());
    EXPECT_GE(answerer.Answered(), 1);

    library.Folder().Write(L"Templates\\01_a\\3.txt", "three");
    palette.ClickReload();  // reports 2.txt again
    ASSERT_TRUE(palette.WaitUntilSearchReady());
    EXPECT_GE(answerer.Answered(), 2);
    palette.SetSearchText(L"three");
    EXPECT_EQ(palette.ItemTexts(), std::vector<std::wstring>{L"three"});
}

namespace {
std::vector<std::pair<HWND, std::wstring>> named;
bool RecordName(HWND hwnd, const wchar_t* name)
{
    named.emplace_back(hwnd, name ? name : L"<cleared>");
    return true;
}
}  // namespace

// The name given and taken back through the seam (what the system's service does with it:
// tests/win/AccessibilityTest.cpp).
TEST(DesktopPalette, TheSearchBoxIsNamedForScreenReaders)
{
    named.clear();
    const ScopedOverride namer(ostrel::win::accessibleNamer, RecordName);
    HWND box = nullptr;
    {
        const Library library;
        const PaletteDriver palette(library.Config());
        box = palette.SearchBox();
        EXPECT_EQ(named, (std::vector<std::pair<HWND, std::wstring>>{{box, L"検索"}}));
    }
    EXPECT_EQ(named, (std::vector<std::pair<HWND, std::wstring>>{{box, L"検索"}, {box, L"<cleared>"}}));
}

// Also run in Wine prefixes of their own at 120 and 144 DPI (OSTREL_EXPECT_DPI says which).
TEST(DesktopPalette, TheDefaultSizeIsScaledAndTheSearchBoxKeepsItsLeastWidth)
{
    const Library library;
    PaletteDriver palette(library.Config());
    const UINT dpi = ::GetDpiForWindow(palette.Hwnd());
    if (const char* expected = std::getenv("OSTREL_EXPECT_DPI")) {
        ASSERT_EQ(dpi, static_cast<UINT>(std::atoi(expected))) << "the prefix is not at the DPI of the run";
    }
    palette.Pause();  // shown: the buttons are fitted to their captions
    ASSERT_TRUE(palette.Visible());
    RECT window{};
    ::GetWindowRect(palette.Hwnd(), &window);
    EXPECT_EQ(window.right - window.left, ostrel::ScaleDpi(650, dpi));
    EXPECT_EQ(window.bottom - window.top, ostrel::ScaleDpi(350, dpi));

    const RECT box = palette.ChildRect(IDC_E_search), label = palette.ChildRect(IDC_L_found),
               close = palette.ChildRect(IDC_B_close), panel = palette.ChildRect(IDC_Panel1);
    EXPECT_TRUE(::IsWindowVisible(palette.SearchBox()));
    EXPECT_GE(box.right - box.left, ostrel::ScaleDpi(120, dpi)) << dpi << " DPI";
    EXPECT_GT(box.left, close.right);
    EXPECT_LE(box.right, label.left);
    EXPECT_LE(label.right, panel.right - panel.left);
    palette.ClickClose();
}

TEST(DesktopPalette, AKeyTheImeTakesOnTheGridOrTheListGoesToTheSearchBox)
{
    const Library library;
    PaletteDriver palette(library.Config());
    palette.Pause();
    for (HWND from : {palette.Grid(), palette.List()}) {
        ::SetFocus(from);
        ASSERT_EQ(::GetFocus(), from);
        MSG msg{from, WM_KEYDOWN, VK_PROCESSKEY, 1, 0, {}};
        palette.BeforeTranslate(msg);
        EXPECT_EQ(msg.hwnd, palette.SearchBox());
        EXPECT_EQ(::GetFocus(), palette.SearchBox());
    }
    // Other keys, and the IME's key elsewhere, stay where they are.
    ::SetFocus(palette.Grid());
    MSG down{palette.Grid(), WM_KEYDOWN, VK_DOWN, 1, 0, {}};
    palette.BeforeTranslate(down);
    EXPECT_EQ(down.hwnd, palette.Grid());
    EXPECT_EQ(::GetFocus(), palette.Grid());
    palette.ClickClose();
}
