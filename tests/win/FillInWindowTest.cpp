// The window that asks for a template's fill-in fields: its fields in order with their first
// values, the keys of a dialog (Tab, Enter, Escape, a held Enter's repeats), the values kept for
// the next time, and the palette's Enter on such a template, which waits behind the window and
// comes back as it was after a cancel. The window is looked at and driven from fillInIdle, which
// its loop calls once everything there is has been handled.
#include "FillInWindow.h"
#include "core/Dpi.h"
#include "support/ScopedOverride.h"
#include "support/win/Clipboard.h"
#include "support/win/MessagePump.h"
#include "support/win/PaletteDriver.h"
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace ostrel;
using ostrel::test::ScopedOverride;

namespace {

// What the test does at each turn of the window's loop: the steps in order, one a turn; the
// window is cancelled should it idle after the last (a test that went wrong never hangs).
class Turns {
public:
    explicit Turns(std::vector<std::function<void(HWND)>> steps) : steps_(std::move(steps)), override_(fillInIdle, Idle)
    {
        current_ = this;
    }
    ~Turns() { current_ = nullptr; }
    size_t Taken() const { return next_; }

private:
    static void Idle(HWND window)
    {
        Turns& t = *current_;
        if (t.next_ < t.steps_.size())
            t.steps_[t.next_++](window);
        else
            ::PostMessageW(window, WM_CLOSE, 0, 0);
    }
    static inline Turns* current_ = nullptr;
    std::vector<std::function<void(HWND)>> steps_;
    size_t next_ = 0;
    ScopedOverride<FillInIdle> override_;
};

std::wstring Text(HWND w)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(w, text, 256);
    return text;
}
std::wstring ClassOf(HWND w)
{
    wchar_t name[64] = {};
    ::GetClassNameW(w, name, 64);
    return name;
}
HWND FieldOf(HWND window, int i)
{
    return ::GetDlgItem(window, kFillInFirstField + i);
}
HWND Label(HWND window, int i)
{
    return ::GetDlgItem(window, kFillInFirstLabel + i);
}
// A key as the keyboard posts it to the focused control (repeat: an auto-repeat of a held key).
void PostKey(WPARAM vk, bool repeat = false)
{
    ::PostMessageW(::GetFocus(), WM_KEYDOWN, vk, 1 | (repeat ? LPARAM(1) << 30 : 0));
}

// The owner the window disables, as the palette is.
class Owner {
public:
    Owner()
    {
        hwnd_ = ::CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200,
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SetForegroundWindow(hwnd_);
        test::DispatchPending();
    }
    ~Owner() { ::DestroyWindow(hwnd_); }
    HWND Hwnd() const { return hwnd_; }

private:
    HWND hwnd_;
};

const std::u16string kTemplate = u"{{input:宛名=田中}}{{choice:敬称=様|殿|御中}} {{input:件名}} {{input:宛名}}";

}  // namespace

TEST(DesktopFillInWindow, TheFieldsInOrderWithTheirDefaultsTabMovesAndEnterIsOkWithTheValues)
{
    const Owner owner;
    FillInWindow fillIn;
    const std::vector<Field> fields = ParseFields(kTemplate);
    Turns turns({
        [&](HWND w) {
            EXPECT_EQ(Text(w), L"入力");
            EXPECT_EQ(::GetWindow(w, GW_OWNER), owner.Hwnd());
            EXPECT_TRUE(::IsWindowVisible(w));
            EXPECT_TRUE(::GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
            EXPECT_FALSE(::IsWindowEnabled(owner.Hwnd()));
            RECT rc{};
            ::GetWindowRect(w, &rc);
            EXPECT_EQ(rc.left, 150);
            EXPECT_EQ(rc.top, 120);
            const std::vector<std::wstring> labels = {Text(Label(w, 0)), Text(Label(w, 1)), Text(Label(w, 2))};
            EXPECT_EQ(labels, (std::vector<std::wstring>{L"宛名", L"敬称", L"件名"}));
            EXPECT_EQ(Label(w, 3), nullptr) << "one field per name";
            EXPECT_EQ(ClassOf(FieldOf(w, 0)), L"Edit");
            EXPECT_EQ(Text(FieldOf(w, 0)), L"田中");
            const HWND choice = FieldOf(w, 1);
            EXPECT_EQ(ClassOf(choice), L"ComboBox");
            EXPECT_EQ(::GetWindowLongPtrW(choice, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
            EXPECT_EQ(::SendMessageW(choice, CB_GETCOUNT, 0, 0), 3);
            EXPECT_EQ(::SendMessageW(choice, CB_GETCURSEL, 0, 0), 0);
            EXPECT_EQ(Text(FieldOf(w, 2)), L"");
            EXPECT_EQ(Text(::GetDlgItem(w, IDOK)), L"OK");
            EXPECT_EQ(Text(::GetDlgItem(w, IDCANCEL)), L"キャンセル");
            EXPECT_EQ(::GetFocus(), FieldOf(w, 0)) << "the first field has the focus";
            EXPECT_EQ(::GetForegroundWindow(), w);
            ::SetWindowTextW(FieldOf(w, 0), L"{{clipboard}}鈴木");
            PostKey(VK_TAB);
        },
        [&](HWND w) {
            EXPECT_EQ(::GetFocus(), FieldOf(w, 1)) << "Tab goes to the next field";
            ::SendMessageW(FieldOf(w, 1), CB_SETCURSEL, 2, 0);
            PostKey(VK_TAB);
        },
        [&](HWND w) {
            EXPECT_EQ(::GetFocus(), FieldOf(w, 2));
            ::SetWindowTextW(FieldOf(w, 2), L"ご案内");
            PostKey(VK_RETURN, true);  // a held Enter's repeat does nothing
        },
        [&](HWND w) {
            EXPECT_TRUE(::IsWindowVisible(w));
            PostKey(VK_RETURN);
        },
    });
    const auto values = fillIn.Ask(owner.Hwnd(), {150, 120}, fields);
    EXPECT_EQ(turns.Taken(), 4u);
    ASSERT_TRUE(values);
    const FieldValues expected = {{u"宛名", u"{{clipboard}}鈴木"}, {u"敬称", u"御中"}, {u"件名", u"ご案内"}};
    EXPECT_EQ(*values, expected);
    EXPECT_EQ(fillIn.LastUsed(), expected);
    EXPECT_FALSE(fillIn.Asking());
    EXPECT_TRUE(::IsWindowEnabled(owner.Hwnd()));
    EXPECT_EQ(::FindWindowW(FillInWindow::kClassName, nullptr), nullptr);
}

TEST(DesktopFillInWindow, TheLastValuesComeBackAndEscapeOrTheCloseBoxOrQuitCancels)
{
    const Owner owner;
    FillInWindow fillIn;
    const std::vector<Field> fields = ParseFields(kTemplate);
    {
        Turns ok({[](HWND w) {
            ::SetWindowTextW(FieldOf(w, 0), L"鈴木");
            ::SendMessageW(FieldOf(w, 1), CB_SETCURSEL, 1, 0);
            PostKey(VK_RETURN);
        }});
        ASSERT_TRUE(fillIn.Ask(owner.Hwnd(), {150, 120}, fields));
    }
    // Another template with the same names, one of them a choice whose list lacks the last value.
    const std::vector<Field> other = ParseFields(u"{{input:件名=ご案内}}{{input:宛名}}{{choice:敬称=さん|くん}}");
    {
        Turns escape({[](HWND w) {
            EXPECT_EQ(Text(FieldOf(w, 0)), L"") << "left empty when last used, its default is not shown";
            EXPECT_EQ(Text(FieldOf(w, 1)), L"鈴木");
            EXPECT_EQ(::SendMessageW(FieldOf(w, 2), CB_GETCURSEL, 0, 0), 0);
            ::SetWindowTextW(FieldOf(w, 1), L"佐藤");
            PostKey(VK_ESCAPE);
        }});
        EXPECT_FALSE(fillIn.Ask(owner.Hwnd(), {150, 120}, other));
        EXPECT_EQ(escape.Taken(), 1u);
    }
    EXPECT_EQ(fillIn.LastUsed().at(u"宛名"), u"鈴木") << "a cancel keeps nothing";
    EXPECT_TRUE(::IsWindowEnabled(owner.Hwnd()));
    {
        Turns close({[](HWND w) { ::PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }});
        EXPECT_FALSE(fillIn.Ask(owner.Hwnd(), {150, 120}, fields));
        EXPECT_EQ(close.Taken(), 1u);
    }
    {
        Turns quit({[](HWND) { ::PostQuitMessage(3); }});
        EXPECT_FALSE(fillIn.Ask(owner.Hwnd(), {150, 120}, fields));
        MSG msg{};
        ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is put back";
        EXPECT_EQ(msg.wParam, 3u);
    }
    EXPECT_TRUE(::IsWindowEnabled(owner.Hwnd()));
}

// Also run in a Wine prefix of its own at 144 DPI (OSTREL_EXPECT_DPI says so).
TEST(DesktopFillInWindow, ItsSizesFollowTheDpiAndItLiesInTheWorkArea)
{
    const Owner owner;
    FillInWindow fillIn;
    const std::vector<Field> fields = ParseFields(u"{{input:宛名}}{{choice:様|殿}}");
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    Turns look({[&](HWND w) {
        const UINT dpi = ::GetDpiForWindow(w);
        if (const char* expected = std::getenv("OSTREL_EXPECT_DPI")) {
            EXPECT_EQ(dpi, static_cast<UINT>(std::atoi(expected))) << "the prefix is not at the DPI of the run";
        }
        RECT edit{}, ok{}, rc{};
        ::GetWindowRect(FieldOf(w, 0), &edit);
        ::GetWindowRect(::GetDlgItem(w, IDOK), &ok);
        ::GetWindowRect(w, &rc);
        EXPECT_EQ(edit.right - edit.left, ScaleDpi(240, dpi));
        EXPECT_GE(edit.bottom - edit.top, ScaleDpi(24, dpi));
        EXPECT_EQ(ok.right - ok.left, ScaleDpi(88, dpi));
        EXPECT_EQ(ok.bottom - ok.top, ScaleDpi(28, dpi));
        EXPECT_EQ(Text(Label(w, 1)), L"選択");
        // Asked for at the bottom-right corner, it is moved into the work area.
        EXPECT_EQ(rc.right, work.right);
        EXPECT_EQ(rc.bottom, work.bottom);
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(FieldOf(w, 0), WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_EQ(font.lfHeight, -ScaleDpi(15, dpi));
        PostKey(VK_ESCAPE);
    }});
    EXPECT_FALSE(fillIn.Ask(owner.Hwnd(), {work.right - 10, work.bottom - 10}, fields));
    EXPECT_EQ(look.Taken(), 1u);
}

TEST(DesktopFillInWindow, ThePalettesEnterAsksInFrontOfItAndACancelLeavesItAsItWas)
{
    test::TempFolder folder(L"ostrel-fillin");
    folder.MakeFolder(L"Templates\\");
    folder.MakeFolder(L"Templates\\01_a\\");
    folder.Write(L"Templates\\01_a\\1.txt", "plain");
    folder.Write(L"Templates\\01_a\\2.txt", "{{input:宛名}}様");
    folder.Write(L"Ostrel.ini", "[Insert]\r\nPlaceholders=1\r\n");
    test::PaletteDriver palette({folder.Path16() + u"Templates\\", folder.Path() + L"Ostrel.ini"});
    palette.Pause();
    ::SendMessageW(palette.List(), LB_SETCURSEL, 1, 0);
    ::SetFocus(palette.List());
    ASSERT_TRUE(test::PutClipboard(u"the user's"));
    RECT paletteRect{};
    ::GetWindowRect(palette.Hwnd(), &paletteRect);
    Turns turns({
        [&](HWND w) {
            EXPECT_EQ(::GetWindow(w, GW_OWNER), palette.Hwnd());
            RECT rc{};
            ::GetWindowRect(w, &rc);
            EXPECT_EQ(rc.left, paletteRect.left);
            EXPECT_EQ(rc.top, paletteRect.top);
            EXPECT_TRUE(palette.Visible()) << "the palette waits behind";
            EXPECT_FALSE(::IsWindowEnabled(palette.Hwnd()));
            // Pause meanwhile: the window comes to the front, the palette stays where it is.
            ::SetForegroundWindow(palette.Hwnd());
            ::SendMessageW(palette.Hwnd(), WM_HOTKEY, 1, MAKELPARAM(0, VK_PAUSE));
        },
        [&](HWND w) {
            EXPECT_EQ(::GetForegroundWindow(), w);
            RECT rc{};
            ::GetWindowRect(palette.Hwnd(), &rc);
            EXPECT_EQ(rc.left, paletteRect.left);
            ::SetWindowTextW(FieldOf(w, 0), L"田中");
            PostKey(VK_ESCAPE);
        },
    });
    ::SendMessageW(palette.List(), WM_KEYDOWN, VK_RETURN, 1);
    test::DispatchPending();
    EXPECT_EQ(turns.Taken(), 2u);
    EXPECT_TRUE(palette.Visible());
    EXPECT_TRUE(::IsWindowEnabled(palette.Hwnd()));
    EXPECT_EQ(::GetForegroundWindow(), palette.Hwnd());
    EXPECT_EQ(::GetFocus(), palette.List());
    EXPECT_EQ(::SendMessageW(palette.List(), LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(test::ReadClipboard(), u"the user's");
    palette.ClickClose();
}
