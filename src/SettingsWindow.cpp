#include "SettingsWindow.h"

#include "core/AsciiCase.h"
#include "core/Texts.h"
#include "platform/App.h"
#include "platform/FolderPicker.h"
#include "platform/Settings.h"
#include "platform/SignIn.h"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

namespace ostrel {

namespace {
using win::W;

constexpr wchar_t kFontFace[] = L"Meiryo UI";  // the palette's

// Sizes at 96 DPI.
constexpr int kMargin = 12;
constexpr int kGap = 8;
constexpr int kFieldWidth = 200;
constexpr int kMinRowHeight = 24;
constexpr int kCheckBoxGlyph = 24;  // a check box's box and the space before its text
constexpr int kButtonWidth = 88, kButtonHeight = 28;
constexpr int kMinClientWidth = 420;

void RegisterClassOnce()
{
    static const bool registered = [] {
        HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), L"MAINICON");
        win::RegisterWindowClass({.name = SettingsWindow::kClassName, .icon = icon, .background = COLOR_BTNFACE + 1});
        return true;
    }();
    (void)registered;
}

bool Checked(HWND box)
{
    return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Check(HWND box, bool checked)
{
    ::SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool KeyDown(int vk)
{
    return (::GetKeyState(vk) & 0x8000) != 0;
}

// The text's width in the font selected into dc.
int TextWidth(HDC dc, const wchar_t* text)
{
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
    return extent.cx;
}

}  // namespace

SettingsWindow::SettingsWindow(SettingsHost& host, SettingsPlace place) : host_(host), place_(std::move(place)) {}

SettingsWindow::~SettingsWindow()
{
    if (IsOpen()) Cancel();
}

void SettingsWindow::Open(const SettingsChoice& shown)
{
    if (IsOpen()) {
        BringToFront();
        return;
    }
    RegisterClassOnce();
    shown_ = shown;
    key_ = shown.hotkey;
    signInShown_ = !place_.runKey.empty() && win::StartsAtSignIn(place_.exePath, place_.runKey.c_str());
    suspended_ = false;
    fieldShowsChoice_ = true;
    focused_ = nullptr;
    // A window of its own on the taskbar, so that a user who switched away finds it again.
    if (!Create(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW, kClassName, W(texts::kSettingsTitle),
                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr, nullptr)) {
        win::ReportUnseen(L"making the settings window", ::GetLastError());
        return;
    }
    MakeChildren();
    MakeFont();
    Layout();
    ShowChoice();

    // In the middle of the work area of the cursor's monitor.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    RECT rc{};
    ::GetWindowRect(Hwnd(), &rc);
    if (::GetMonitorInfoW(::MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        const int width = rc.right - rc.left, height = rc.bottom - rc.top;
        const int x = work.left + std::max(0L, (work.right - work.left - width) / 2);
        const int y = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
        ::SetWindowPos(Hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::ShowWindow(Hwnd(), SW_SHOW);
    BringToFront();
    ::SetFocus(field_);
}

void SettingsWindow::MakeChildren()
{
    const auto make = [&](const wchar_t* cls, const char16_t* text, DWORD style, int id, DWORD exStyle = 0) {
        HWND w = win::MakeChildWindow(Hwnd(), cls, W(text), style, id, exStyle);
        if (!w) win::ReportUnseen(L"making a control of the settings window", ::GetLastError());
        return w;
    };
    // Tab order: the key field, its Win box and 「Pause に戻す」, the options, OK and キャンセル.
    // The label comes before the field: screen readers name the field by it.
    label_ = make(L"STATIC", texts::kSettingsKey, SS_LEFT | SS_NOPREFIX, IDC_SET_KEY_LABEL);
    field_ = make(L"EDIT", u"", WS_TABSTOP | ES_AUTOHSCROLL, IDC_SET_KEY, WS_EX_CLIENTEDGE);
    win_ = make(L"BUTTON", texts::kSettingsWin, WS_TABSTOP | BS_AUTOCHECKBOX, IDC_SET_WIN);
    pause_ = make(L"BUTTON", texts::kSettingsPauseDefault, WS_TABSTOP | BS_PUSHBUTTON, IDC_SET_PAUSE);
    keyStatus_ = make(L"STATIC", u"", SS_LEFT | SS_NOPREFIX, IDC_SET_KEY_STATUS);
    placeholders_ = make(L"BUTTON", texts::kSettingsPlaceholders, WS_TABSTOP | BS_AUTOCHECKBOX, IDC_SET_PLACEHOLDERS);
    restore_ = make(L"BUTTON", texts::kSettingsRestoreClipboard, WS_TABSTOP | BS_AUTOCHECKBOX, IDC_SET_RESTORE);
    history_ = make(L"BUTTON", texts::kSettingsClipboardHistory, WS_TABSTOP | BS_AUTOCHECKBOX, IDC_SET_HISTORY);
    signIn_ = make(L"BUTTON", texts::kSettingsSignIn, WS_TABSTOP | BS_AUTOCHECKBOX, IDC_SET_SIGN_IN);
    frequent_ = make(L"BUTTON", texts::kSettingsFrequent, WS_TABSTOP | BS_AUTOCHECKBOX, IDC_SET_FREQUENT);
    sharedLabel_ = make(L"STATIC", texts::kSettingsShared, SS_LEFT | SS_NOPREFIX, IDC_SET_SHARED_LABEL);
    sharedList_ = make(L"LISTBOX", u"", WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                       IDC_SET_SHARED, WS_EX_CLIENTEDGE);
    addShared_ = make(L"BUTTON", texts::kSettingsAddShared, WS_TABSTOP | BS_PUSHBUTTON, IDC_SET_ADD_SHARED);
    removeShared_ = make(L"BUTTON", texts::kSettingsRemoveShared, WS_TABSTOP | BS_PUSHBUTTON, IDC_SET_REMOVE_SHARED);
    clearUsage_ = make(L"BUTTON", texts::kSettingsClearUsage, WS_TABSTOP | BS_AUTOCHECKBOX, IDC_SET_CLEAR_USAGE);
    status_ = make(L"STATIC", u"", SS_LEFT | SS_NOPREFIX, IDC_SET_STATUS);
    ok_ = make(L"BUTTON", texts::kOk, WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
    cancel_ = make(L"BUTTON", texts::kCancel, WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    if (field_) {
        // The field takes key presses, not text: no IME composes in it (its keys would arrive as
        // VK_PROCESSKEY).
        ::ImmAssociateContextEx(field_, nullptr, 0);
        ::SetWindowSubclass(field_, FieldProc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
}

void SettingsWindow::MakeFont()
{
    // The controls get the new font before the old one is deleted.
    win::UniqueFont font = win::MakeFont(kFontFace, -15, Dpi());
    for (HWND w : {label_, field_, win_, pause_, keyStatus_, placeholders_, restore_, history_, signIn_, frequent_,
                   sharedLabel_, sharedList_, addShared_, removeShared_, clearUsage_, status_, ok_, cancel_})
        ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    font_ = std::move(font);
}

void SettingsWindow::Layout()
{
    // The rows' height and the widths follow the font at this DPI.
    int rowHeight = S(kMinRowHeight), lineHeight = S(18);
    int widest = S(kMinClientWidth) - 2 * S(kMargin), winWidth = S(60), pauseWidth = S(kButtonWidth);
    int sideWidth = S(kButtonWidth);
    {
        win::ClientDC dc(Hwnd());
        win::SelectGuard font(dc.get(), font_.get());
        TEXTMETRICW metrics{};
        if (::GetTextMetricsW(dc.get(), &metrics)) {
            lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
            rowHeight = std::max(rowHeight, int(metrics.tmHeight) + S(8));
        }
        for (const char16_t* text :
             {texts::kSettingsPlaceholders, texts::kSettingsRestoreClipboard, texts::kSettingsClipboardHistory,
              texts::kSettingsSignIn, texts::kSettingsFrequent, texts::kSettingsClearUsage})
            widest = std::max(widest, TextWidth(dc.get(), W(text)) + S(kCheckBoxGlyph));
        winWidth = TextWidth(dc.get(), W(texts::kSettingsWin)) + S(kCheckBoxGlyph) + S(4);
        pauseWidth = std::max(pauseWidth, TextWidth(dc.get(), W(texts::kSettingsPauseDefault)) + S(24));
        for (const char16_t* text : {texts::kSettingsAddShared, texts::kSettingsRemoveShared})
            sideWidth = std::max(sideWidth, TextWidth(dc.get(), W(text)) + S(24));
    }
    widest = std::max(widest, S(kFieldWidth) + S(kGap) + winWidth + S(kGap) + pauseWidth);
    const int left = S(kMargin);
    const int clientWidth = widest + 2 * S(kMargin);
    const auto place = [](HWND w, int x, int y, int width, int height) { ::MoveWindow(w, x, y, width, height, TRUE); };
    // A check box's row: its text and a little room; compact enough that the window fits a
    // 1280 x 800 screen at 150 %.
    const int boxHeight = lineHeight + S(6);
    int y = S(kMargin);
    place(label_, left, y, widest, lineHeight);
    y += lineHeight + S(4);
    place(field_, left, y, S(kFieldWidth), rowHeight);
    place(win_, left + S(kFieldWidth) + S(kGap), y, winWidth, rowHeight);
    place(pause_, left + S(kFieldWidth) + S(kGap) + winWidth + S(kGap), y, pauseWidth, rowHeight);
    y += rowHeight + S(4);
    // Two lines: a reason with the combination quoted may wrap.
    place(keyStatus_, left, y, widest, 2 * lineHeight);
    y += 2 * lineHeight + S(4);
    for (HWND box : {placeholders_, restore_, history_, signIn_, frequent_}) {
        place(box, left, y, widest, boxHeight);
        y += boxHeight;
    }
    // The shared folders: the list, its buttons beside it.
    y += S(4);
    place(sharedLabel_, left, y, widest, lineHeight);
    y += lineHeight + S(2);
    const int listHeight = std::max(3 * lineHeight + S(6), 2 * S(kButtonHeight) + S(4));
    place(sharedList_, left, y, widest - sideWidth - S(kGap), listHeight);
    place(addShared_, left + widest - sideWidth, y, sideWidth, S(kButtonHeight));
    place(removeShared_, left + widest - sideWidth, y + S(kButtonHeight) + S(4), sideWidth, S(kButtonHeight));
    y += listHeight + S(4);
    place(clearUsage_, left, y, widest, boxHeight);
    y += boxHeight + S(4);
    // Why OK could not keep the choice: two lines above the buttons, the system's reason may be long.
    place(status_, left, y, widest, 2 * lineHeight);
    y += 2 * lineHeight + S(4);
    place(cancel_, clientWidth - S(kMargin) - S(kButtonWidth), y, S(kButtonWidth), S(kButtonHeight));
    place(ok_, clientWidth - S(kMargin) - 2 * S(kButtonWidth) - S(kGap), y, S(kButtonWidth), S(kButtonHeight));
    RECT frame{0, 0, clientWidth, y + S(kButtonHeight) + S(kMargin)};
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(Hwnd(), GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(Hwnd(), GWL_EXSTYLE));
    ::AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, Dpi());
    ::SetWindowPos(Hwnd(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The controls as the choice stands: the key by its name, its Win in the box, the options.
void SettingsWindow::ShowChoice()
{
    ::SetWindowTextW(field_, W(KeyFieldText(key_)));
    fieldShowsChoice_ = true;
    const HotkeySetting setting = ParseHotkey(key_);
    Check(win_, setting.problem == HotkeyProblem::None && (setting.key.modifiers & kModWin));
    // A value of the file that cannot be used says why, as the notice at start-up did.
    ShowKeyStatus(setting.problem == HotkeyProblem::None
                      ? u""
                      : texts::HotkeyInvalid(key_, HotkeyProblemReason(setting.problem)));
    Check(placeholders_, shown_.placeholders);
    Check(restore_, shown_.restoreClipboard);
    Check(history_, shown_.clipboardHistory);
    Check(signIn_, signInShown_);
    Check(frequent_, shown_.frequent);
    Check(clearUsage_, false);
    shared_ = shown_.shared;
    ShowShared();
    // Without a Run key to write (a test's window) the box stays as it is, unused.
    ::EnableWindow(signIn_, !place_.runKey.empty());
}

void SettingsWindow::ShowKeyStatus(const std::u16string& text)
{
    ::SetWindowTextW(keyStatus_, W(text));
}

void SettingsWindow::ShowStatus(const std::u16string& text)
{
    ::SetWindowTextW(status_, W(text));
}

SettingsChoice SettingsWindow::Chosen() const
{
    return {key_, Checked(placeholders_), Checked(restore_), Checked(history_), Checked(frequent_), shared_};
}

// The list of shared folders as shared_ holds it; 「削除」 only with a folder selected.
void SettingsWindow::ShowShared()
{
    const LRESULT selected = ::SendMessageW(sharedList_, LB_GETCURSEL, 0, 0);
    ::SendMessageW(sharedList_, LB_RESETCONTENT, 0, 0);
    int widest = 0;
    {
        win::ClientDC dc(sharedList_);
        win::SelectGuard font(dc.get(), font_.get());
        for (const std::u16string& folder : shared_) {
            ::SendMessageW(sharedList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(folder)));
            widest = std::max(widest, TextWidth(dc.get(), W(folder)) + S(8));
        }
    }
    ::SendMessageW(sharedList_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
    if (selected >= 0 && !shared_.empty())
        ::SendMessageW(sharedList_, LB_SETCURSEL, std::min<WPARAM>(static_cast<WPARAM>(selected), shared_.size() - 1),
                       0);
    ::EnableWindow(removeShared_, ::SendMessageW(sharedList_, LB_GETCURSEL, 0, 0) >= 0);
}

// A folder from the picker goes to the end of the list; one listed already is selected instead.
void SettingsWindow::AddSharedClicked()
{
    const std::optional<std::u16string> folder =
        place_.pickFolder ? place_.pickFolder(Hwnd()) : win::PickFolder(Hwnd());
    if (!folder || folder->empty()) return;
    // Kept as the file's folders are read: ending in a backslash.
    const std::u16string picked = folder->back() == u'\\' ? *folder : *folder + u'\\';
    size_t at = 0;
    while (at < shared_.size() && !EqualsIgnoringAsciiCase(shared_[at], picked)) ++at;
    if (at == shared_.size()) shared_.push_back(picked);
    ShowShared();
    ::SendMessageW(sharedList_, LB_SETCURSEL, at, 0);
    ::EnableWindow(removeShared_, TRUE);
}

void SettingsWindow::RemoveSharedClicked()
{
    const LRESULT selected = ::SendMessageW(sharedList_, LB_GETCURSEL, 0, 0);
    if (selected < 0 || static_cast<size_t>(selected) >= shared_.size()) return;
    shared_.erase(shared_.begin() + selected);
    ShowShared();
    // The focus stays on a control that can be used: the list, or 「追加…」 once it is empty.
    if (::GetFocus() == nullptr || !::IsWindowEnabled(::GetFocus()))
        ::SetFocus(shared_.empty() ? addShared_ : sharedList_);
}

void SettingsWindow::BringToFront()
{
    if (!IsOpen()) return;
    if (::IsIconic(Hwnd())) ::ShowWindow(Hwnd(), SW_RESTORE);
    ::SetWindowPos(Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(Hwnd());
}

bool SettingsWindow::DialogMessage(MSG& msg)
{
    if (!IsOpen() || (msg.hwnd != Hwnd() && !::IsChild(Hwnd(), msg.hwnd))) return false;
    return ::IsDialogMessageW(Hwnd(), &msg) != FALSE;
}

// ---------------------------------------------------------------------------------------------
// The key field

LRESULT CALLBACK SettingsWindow::FieldProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self)
{
    auto& window = *reinterpret_cast<SettingsWindow*>(self);
    switch (msg) {
        case WM_GETDLGCODE: {
            // Tab, Enter and Escape with no Ctrl, Alt or Win are the dialog's (to move on, OK,
            // キャンセル); every other key is a press to pick.
            const auto* m = reinterpret_cast<const MSG*>(lp);
            if (m && m->message == WM_KEYDOWN &&
                (m->wParam == VK_TAB || m->wParam == VK_RETURN || m->wParam == VK_ESCAPE) &&
                (window.HeldModifiers() & ~kModShift) == 0)
                return DLGC_WANTCHARS;
            return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            win::Guarded([&] { window.KeyPressed(static_cast<unsigned>(wp)); });
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            win::Guarded([&] { window.KeyReleased(); });
            return 0;
        // Nothing is typed, pasted or cut into the field; Alt's menu does not open from it.
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_DEADCHAR:
        case WM_SYSDEADCHAR:
        case WM_PASTE:
        case WM_CUT:
        case WM_CLEAR:
        case WM_UNDO:
        case WM_CONTEXTMENU:
            return 0;
        case WM_SETFOCUS:
            window.FieldFocused(true);
            break;
        case WM_KILLFOCUS:
            window.FieldFocused(false);
            break;
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(hwnd, FieldProc, 1);
            break;
    }
    return ::DefSubclassProc(hwnd, msg, wp, lp);
}

// Ctrl, Alt and Shift as held now; Win held, or checked in its box (the system keeps most Win
// combinations for itself before the field sees them).
unsigned SettingsWindow::HeldModifiers() const
{
    unsigned modifiers = 0;
    if (KeyDown(VK_CONTROL)) modifiers |= kModControl;
    if (KeyDown(VK_MENU)) modifiers |= kModAlt;
    if (KeyDown(VK_SHIFT)) modifiers |= kModShift;
    if (KeyDown(VK_LWIN) || KeyDown(VK_RWIN) || Checked(win_)) modifiers |= kModWin;
    return modifiers;
}

void SettingsWindow::KeyPressed(unsigned vk)
{
    const KeyPick pick = PickKey(HeldModifiers(), vk);
    ::SetWindowTextW(field_, W(pick.shown));
    ::SendMessageW(field_, EM_SETSEL, pick.shown.size(), pick.shown.size());
    switch (pick.state) {
        case KeyPick::State::Modifiers:
            fieldShowsChoice_ = false;
            break;
        case KeyPick::State::Accepted:
            key_ = pick.shown;
            fieldShowsChoice_ = true;
            if (KeyDown(VK_LWIN) || KeyDown(VK_RWIN)) Check(win_, true);
            ShowKeyStatus({});
            ShowStatus({});
            break;
        case KeyPick::State::Refused:
            fieldShowsChoice_ = false;
            ShowKeyStatus(texts::HotkeyInvalid(pick.shown, pick.reason));
            break;
    }
}

// Modifiers let go without a key: the field shows the choice again.
void SettingsWindow::KeyReleased()
{
    if (fieldShowsChoice_ || (HeldModifiers() & ~kModWin) != 0) return;
    const HotkeySetting pressed = ParseHotkey(win::FromW(win::WindowText(field_)));
    if (pressed.problem == HotkeyProblem::None) return;  // nothing of a refused press is lost yet
    ::SetWindowTextW(field_, W(KeyFieldText(key_)));
    fieldShowsChoice_ = true;
}

void SettingsWindow::FieldFocused(bool focused)
{
    if (focused && !suspended_) {
        host_.SuspendHotkey();
        suspended_ = true;
    } else if (!focused && suspended_) {
        suspended_ = false;
        host_.ResumeHotkey();
    }
    // A refused press is not the choice: leaving the field shows the choice again, its reason
    // staying under it.
    if (!focused && !fieldShowsChoice_ && field_) {
        ::SetWindowTextW(field_, W(KeyFieldText(key_)));
        fieldShowsChoice_ = true;
    }
}

// The Win box adds Win to the key chosen, or takes it away, as a press with it would.
void SettingsWindow::WinClicked()
{
    const HotkeySetting setting = ParseHotkey(key_);
    if (setting.problem != HotkeyProblem::None) return;
    const unsigned modifiers = Checked(win_) ? setting.key.modifiers | kModWin : setting.key.modifiers & ~kModWin;
    const KeyPick pick = PickKey(modifiers, setting.key.vk);
    if (pick.state != KeyPick::State::Accepted) {
        ShowKeyStatus(texts::HotkeyInvalid(pick.shown, pick.reason));
        Check(win_, !Checked(win_));
        return;
    }
    key_ = pick.shown;
    ::SetWindowTextW(field_, W(key_));
    fieldShowsChoice_ = true;
    ShowKeyStatus({});
}

void SettingsWindow::PauseClicked()
{
    key_.clear();
    ::SetWindowTextW(field_, W(KeyFieldText(key_)));
    fieldShowsChoice_ = true;
    Check(win_, false);
    ShowKeyStatus({});
}

// ---------------------------------------------------------------------------------------------
// OK and キャンセル

// The key first: registered in place of the old one, which comes back when the new one cannot be
// had; then the file; then the sign-in. Where a step fails the window stays open, says why, and
// what the earlier steps changed is undone: nothing is lost.
void SettingsWindow::Ok()
{
    const SettingsChoice chosen = Chosen();
    const bool inField = ::GetFocus() == field_;
    // The press that OK follows (Enter in the field) had the key given back: it is taken again
    // before it is replaced.
    if (suspended_) {
        suspended_ = false;
        host_.ResumeHotkey();
    }
    const auto fail = [&](HWND statusControl, const std::u16string& text) {
        ::SetWindowTextW(statusControl, W(text));
        if (inField) {
            ::SetFocus(field_);
            FieldFocused(true);
        }
    };
    const std::optional<Hotkey> previous = host_.HotkeyInUse();
    const bool keyChanged = !SameHotkey(shown_.hotkey, chosen.hotkey);
    if (keyChanged && !host_.UseHotkey(ParseHotkey(chosen.hotkey).key)) {
        fail(keyStatus_, texts::kSettingsKeyTaken);
        return;
    }
    try {
        win::WriteSettings(place_.settingsPath, shown_, chosen);
    } catch (const win::SettingsWriteError& e) {
        if (keyChanged) host_.UseHotkey(previous);
        fail(status_, texts::SettingsCannotWrite(e.reason));
        return;
    }
    const bool signIn = Checked(signIn_);
    if (signIn != signInShown_) {
        if (const DWORD error = win::SetStartAtSignIn(signIn, place_.exePath, place_.runKey.c_str())) {
            // The file holds the choice already: the program follows it, and the box says why it
            // could not be kept.
            host_.SettingsSaved(chosen);
            shown_ = chosen;
            std::u16string reason = win::FromW(win::SystemErrorText(error));
            fail(status_, reason.empty() ? texts::kUnexpected : reason);
            return;
        }
    }
    if (Checked(clearUsage_)) host_.ClearUsage();
    host_.SettingsSaved(chosen);
    Closed();
}

void SettingsWindow::Cancel()
{
    Closed();
}

// The key given back for the field is registered again, then the window goes.
void SettingsWindow::Closed()
{
    if (suspended_) {
        suspended_ = false;
        host_.ResumeHotkey();
    }
    Destroy();
    label_ = field_ = win_ = pause_ = keyStatus_ = nullptr;
    placeholders_ = restore_ = history_ = signIn_ = status_ = ok_ = cancel_ = nullptr;
    frequent_ = sharedLabel_ = sharedList_ = addShared_ = removeShared_ = clearUsage_ = nullptr;
    font_.reset();
}

void SettingsWindow::DpiChanged()
{
    MakeFont();
    Layout();
}

LRESULT SettingsWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
        case WM_COMMAND:
            if (LOWORD(wp) == IDC_SET_SHARED && HIWORD(wp) == LBN_SELCHANGE) {
                ::EnableWindow(removeShared_, ::SendMessageW(sharedList_, LB_GETCURSEL, 0, 0) >= 0);
                return 0;
            }
            if (HIWORD(wp) != BN_CLICKED) break;
            switch (LOWORD(wp)) {
                case IDOK:
                    Ok();
                    return 0;
                case IDCANCEL:
                    Cancel();
                    return 0;
                case IDC_SET_WIN:
                    WinClicked();
                    return 0;
                case IDC_SET_PAUSE:
                    PauseClicked();
                    return 0;
                case IDC_SET_ADD_SHARED:
                    AddSharedClicked();
                    return 0;
                case IDC_SET_REMOVE_SHARED:
                    RemoveSharedClicked();
                    return 0;
            }
            break;
        case WM_CLOSE:
            Cancel();
            return 0;
    }
    if (LRESULT result = 0; HandleDialogMessage(msg, wp, lp, result)) return result;
    return DefaultHandling(msg, wp, lp);
}

}  // namespace ostrel
