#include "MainU.h"

#include "TextDragDrop.h"
#include "core/ButtonRow.h"
#include "core/DragOut.h"
#include "core/SnippetLayout.h"
#include "core/Texts.h"
#include "platform/App.h"
#include "platform/Clipboard.h"
#include "platform/Input.h"
#include "platform/Library.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace ostrel::win;
namespace texts = ostrel::texts;

namespace {
constexpr wchar_t kClassName[] = L"TF_main";
constexpr wchar_t kOwnerClassName[] = L"TF_mainOwner";
constexpr wchar_t kPanelClassName[] = L"TPanel";
constexpr wchar_t kFontFace[] = L"Meiryo UI";

constexpr int kHotkeyId = 1;
constexpr UINT kExitCommand = 100;
// The timer that offers the tray icon again while the shell does not take it.
constexpr UINT_PTR kTrayRetryTimer = 1;

// Layout at 96 DPI.
constexpr int kPanelHeight = 48;
constexpr int kGridWidth = 200;
constexpr int kSplitterWidth = 7;
constexpr COLORREF kSkyBlue = RGB(166, 202, 240);
constexpr COLORREF kSilver = RGB(192, 192, 192);
struct ButtonPlace {
    int id, left, top, width, height;
};
constexpr ButtonPlace kButtons[] = {
    {IDC_B_add, 9, 9, 88, 31},
    {IDC_B_del, 127, 9, 88, 31},
    {IDC_B_close, 244, 9, 72, 31},
};
// Room on each side of a button's caption, inside its frame.
constexpr int kCaptionPadding = 8;
// Snippet items: text margins, and the move that starts a drag.
constexpr int kTextMarginX = 6;
constexpr int kTextMarginY = 4;
constexpr int kDragThreshold = 5;
constexpr UINT kMeasureFlags = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX;
constexpr UINT kDrawFlags = DT_WORDBREAK | DT_NOPREFIX;
// A list-box item is at most 255 pixels tall on Windows (MEASUREITEMSTRUCT holds a byte's worth,
// LB_SETITEMHEIGHT refuses more), at any DPI. A snippet that needs more shows its start.
constexpr int kMaxItemHeight = 255;
// The first start of a snippet laid out when it is measured: most snippets are shorter.
constexpr size_t kFirstLayoutUnits = 512;
// How often a fill or a re-measure moves the list's top item along (see ListUpdate).
constexpr int kTopItemStride = 256;
// The tooltip of a long snippet: its text up to this many units, and its width at 96 DPI.
constexpr size_t kTipUnits = 1000;
constexpr int kTipWidth = 480;
constexpr UINT_PTR kTipId = 1;

HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id, DWORD exStyle = 0)
{
    return ::CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The tool bar passes its buttons' clicks on to the palette.
    if (msg == WM_COMMAND) return ::SendMessageW(::GetParent(hwnd), msg, wp, lp);
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

// The program's window classes: the palette, its tool bar, the hidden owner and the splitter.
void RegisterWindowClasses()
{
    static const bool registered = [] {
        HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), L"MAINICON");
        RegisterWindowClass({.name = kClassName, .icon = icon, .background = COLOR_BTNFACE + 1});
        RegisterWindowClass({.name = kPanelClassName, .proc = PanelProc, .background = COLOR_BTNFACE + 1});
        RegisterWindowClass({.name = kOwnerClassName, .proc = ::DefWindowProcW});
        RegisterWindowClass(Splitter::kWindowClass);
        return true;
    }();
    (void)registered;
}

// Measuring and painting run inside the list box's own work, where a message box would paint
// over the list and enter painting again: a failure there goes to the debugger output instead.
// True when f ran through.
template <typename F>
bool Quietly(const wchar_t* what, int index, F&& f) noexcept
{
    const char* why = "unexpected error";
    try {
        f();
        return true;
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
    }
    try {
        std::wstring text = std::wstring(L"Ostrel: ") + what + L" of snippet " + std::to_wstring(index) + L" failed: ";
        for (const char* p = why; *p; ++p) text += static_cast<wchar_t>(static_cast<unsigned char>(*p));
        ::OutputDebugStringW(text.c_str());
    } catch (...) {
        ::OutputDebugStringW(L"Ostrel: a snippet could not be laid out");
    }
    return false;
}

}  // namespace

std::u16string GetTemplatesDir()
{
    return ExeFolder() + texts::kTemplatesFolder;
}

TF_main::TF_main() = default;

TF_main::~TF_main()
{
    FormDestroy();
    TrayIcon1.reset();
    if (Hwnd()) DestroyWnd();
    if (owner_) ::DestroyWindow(owner_);
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

void TF_main::FormCreate()
{
    // OLE for the clipboard and the drag; COM is already up on this thread, which does no harm.
    oleInitialized_ = SUCCEEDED(::OleInitialize(nullptr));

    // A settings file that exists but cannot be read is reported, and the palette comes up with
    // the default size rather than half made.
    Guarded([&] {
        WindowSize size = ReadSize(SettingsPath());
        width_ = size.width;
        height_ = size.height;
    });

    ForceDirectories(GetTemplatesDir());
    FBunruiFolders = std::make_unique<std::unordered_map<std::u16string, std::u16string>>();

    // The window is made, hidden, before the library is loaded: its controls hold the grid's
    // rows and the snippet list's items. Making it registers the hotkey.
    HandleNeeded();
    Guarded([&] { ReloadAll(); });
}

void TF_main::FormDestroy()
{
    if (oleInitialized_) {
        ::OleUninitialize();
        oleInitialized_ = false;
    }
    DBG_bunrui.Show(nullptr);
    FBunruiMT.reset();
    FBunruiFolders.reset();
}

void TF_main::HandleNeeded()
{
    if (!Hwnd()) CreateWnd();
}

void TF_main::CreateWnd()
{
    RegisterWindowClasses();

    // Until the first close the palette stands for the program on the taskbar; afterwards it
    // is owned by a hidden window, which keeps it off the taskbar.
    HWND owner = showInTaskBar_ ? nullptr : owner_;
    if (!Create(WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kClassName, W(texts::kAppName), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                CW_USEDEFAULT, width_, height_, owner, nullptr))
        throw ostrel::Error(u"ウィンドウを作成できません");

    if (!::RegisterHotKey(Hwnd(), kHotkeyId, 0, VK_PAUSE)) ::OutputDebugStringW(W(texts::kHotkeyFailed));
}

void TF_main::DestroyWnd()
{
    ::UnregisterHotKey(Hwnd(), kHotkeyId);
    Destroy();
}

void TF_main::MakeChildren()
{
    HWND hwnd = Hwnd();
    dpi_ = DpiOf(hwnd);
    gridWidth_ = S(kGridWidth);

    // Tab order: the grid, the list, then the tool bar.
    DBG_bunrui.Create(
        hwnd, IDC_DBG_bunrui, dpi_,
        {.rowChanged = [this](size_t row) { GridRowChanged(row); }, .cellClicked = [this] { DBG_bunruiCellClick(); }});

    LB_text =
        Child(hwnd, L"LISTBOX", L"",
              WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
              IDC_LB_text, WS_EX_CLIENTEDGE);
    // Subclassed the classic way, the palette in the list box's user data: SetWindowSubclass
    // keeps its data in a window property, which Wine fetches from its server for every message
    // (some 50 us each), and a fill sends the list a message or two per snippet.
    ::SetWindowLongPtrW(LB_text, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    listBoxProc_ =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(LB_text, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));

    Splitter1.Create(hwnd, IDC_Splitter1, kSkyBlue);

    Panel1 = Child(hwnd, kPanelClassName, L"", WS_CLIPSIBLINGS, IDC_Panel1, WS_EX_CONTROLPARENT);
    B_add = Child(Panel1, L"BUTTON", W(texts::kReload), WS_TABSTOP | BS_PUSHBUTTON, IDC_B_add);
    B_del = Child(Panel1, L"BUTTON", W(texts::kOpenFolder), WS_TABSTOP | BS_PUSHBUTTON, IDC_B_del);
    B_close = Child(Panel1, L"BUTTON", W(texts::kClose), WS_TABSTOP | BS_PUSHBUTTON, IDC_B_close);

    PopM.reset(::CreatePopupMenu());
    ::AppendMenuW(PopM.get(), MF_STRING, kExitCommand, W(texts::kExit));
    TrayIcon1 = std::make_unique<TrayIcon>(hwnd, WM_TRAY, kTrayRetryTimer, L"MAINICON", W(texts::kAppName));

    MakeFonts();
    Layout();
}

int TF_main::S(int value96) const
{
    return Scale(value96, dpi_);
}

void TF_main::MakeFonts()
{
    // The controls get the new fonts before the old ones are deleted.
    UniqueFont controlFont = MakeFont(kFontFace, -15, dpi_);
    UniqueFont closeButtonFont = MakeFont(kFontFace, -16, dpi_);
    auto set = [](HWND w, const UniqueFont& f) {
        if (w) ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(f.get()), TRUE);
    };
    set(DBG_bunrui.Hwnd(), controlFont);
    set(LB_text, controlFont);
    set(B_add, controlFont);
    set(B_del, controlFont);
    set(B_close, closeButtonFont);
    controlFont_ = std::move(controlFont);
    closeButtonFont_ = std::move(closeButtonFont);
}

void TF_main::Layout()
{
    if (!Hwnd() || !Panel1) return;
    RECT rc;
    ::GetClientRect(Hwnd(), &rc);
    int panel = S(kPanelHeight);
    int split = S(kSplitterWidth);
    int below = std::max(0, static_cast<int>(rc.bottom) - panel);
    int grid = std::clamp(gridWidth_, 0, std::max(0, static_cast<int>(rc.right) - split));
    HDWP dwp = ::BeginDeferWindowPos(4);
    dwp = ::DeferWindowPos(dwp, Panel1, nullptr, 0, 0, rc.right, panel, SWP_NOZORDER | SWP_NOACTIVATE);
    dwp = ::DeferWindowPos(dwp, DBG_bunrui.Hwnd(), nullptr, 0, panel, grid, below, SWP_NOZORDER | SWP_NOACTIVATE);
    dwp = ::DeferWindowPos(dwp, Splitter1.Hwnd(), nullptr, grid, panel, split, below, SWP_NOZORDER | SWP_NOACTIVATE);
    dwp =
        ::DeferWindowPos(dwp, LB_text, nullptr, grid + split, panel,
                         std::max(0, static_cast<int>(rc.right) - grid - split), below, SWP_NOZORDER | SWP_NOACTIVATE);
    ::EndDeferWindowPos(dwp);
    DBG_bunrui.FitNameColumn();
    // A caption wider than its button in the font actually in use (a substitute for a missing
    // face is often wider) widens the button, and the buttons to its right move along.
    std::vector<ostrel::ButtonBox> given;
    std::vector<int> needed;
    for (const auto& b : kButtons) {
        given.push_back({S(b.left), S(b.top), S(b.width), S(b.height)});
        needed.push_back(CaptionWidth(::GetDlgItem(Panel1, b.id)) + S(2 * kCaptionPadding));
    }
    const std::vector<ostrel::ButtonBox> boxes = ostrel::FitButtonRow(given, needed);
    for (size_t i = 0; i < boxes.size(); ++i)
        ::SetWindowPos(::GetDlgItem(Panel1, kButtons[i].id), nullptr, boxes[i].left, boxes[i].top, boxes[i].width,
                       boxes[i].height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The width of a button's caption in the button's font.
int TF_main::CaptionWidth(HWND button) const
{
    const int length = ::GetWindowTextLengthW(button);
    std::wstring caption(static_cast<size_t>(length) + 1, L'\0');
    caption.resize(static_cast<size_t>(::GetWindowTextW(button, caption.data(), length + 1)));
    ClientDC dc(button);
    SelectGuard font(dc.get(), reinterpret_cast<HGDIOBJ>(::SendMessageW(button, WM_GETFONT, 0, 0)));
    RECT rc{};
    ::DrawTextW(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &rc, DT_CALCRECT | DT_SINGLELINE);
    return rc.right - rc.left;
}

// ---------------------------------------------------------------------------------------------
// Hotkey and showing

void TF_main::WMHotKey(WPARAM id)
{
    if (id != kHotkeyId) return;
    // The window the user was typing in, for a snippet chosen with the keys; with the palette
    // already in front, the window remembered before stays.
    const InsertTarget front = ForegroundTarget();
    if (ostrel::RememberForeground(front.window != nullptr, front.window && IsOwnWindow(front.window)))
        insertTarget_ = front;
    ShowAtCursor();
}

void TF_main::ShowAtCursor()
{
    // A minimised palette (Win+D, Win+M, its minimise box) has no taskbar button after the first
    // close: Pause is the way back, so it is restored before it moves.
    if (::IsIconic(Hwnd())) ::ShowWindow(Hwnd(), SW_RESTORE);
    POINT pt{};
    ::GetCursorPos(&pt);
    ::SetWindowPos(Hwnd(), nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(Hwnd(), SW_SHOW);
    ::SetWindowPos(Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(Hwnd());
}

// ---------------------------------------------------------------------------------------------
// Keyboard: Enter loads the grid's current category, then inserts the list's selected snippet
// into the window the user was typing in; Escape goes back there.

void TF_main::KeyPressed(ostrel::PaletteKey key)
{
    const HWND focus = ::GetFocus();
    const auto where = focus == DBG_bunrui.Hwnd() ? ostrel::PaletteFocus::Grid
                       : focus == LB_text         ? ostrel::PaletteFocus::List
                                                  : ostrel::PaletteFocus::Other;
    switch (ostrel::PaletteKeyAction(where, key)) {
        case ostrel::KeyAction::None:
            break;
        case ostrel::KeyAction::LoadCategoryThenList:
            DBG_bunruiCellClick();
            ::SetFocus(LB_text);
            if (::SendMessageW(LB_text, LB_GETCOUNT, 0, 0) > 0) ::SendMessageW(LB_text, LB_SETCURSEL, 0, 0);
            break;
        case ostrel::KeyAction::InsertSelected:
            InsertSelectedSnippet();
            break;
        case ostrel::KeyAction::HideAndGiveBack:
            // The window goes to the front before the palette hides: hiding the active window
            // first would activate whatever lies below it in between.
            GiveForegroundBack(insertTarget_);
            B_closeClick();
            break;
    }
}

void TF_main::InsertSelectedSnippet()
{
    const LRESULT selected = ::SendMessageW(LB_text, LB_GETCURSEL, 0, 0);
    const bool has = selected != LB_ERR && FSnippets.Has(static_cast<size_t>(selected));
    const std::u16string text = has ? std::u16string(FSnippets.Text(static_cast<size_t>(selected))) : std::u16string();
    const bool alive = insertTarget_.window && ::IsWindow(insertTarget_.window);
    const ostrel::InsertSteps steps = ostrel::DecideInsert(has, text.empty(), alive);
    if (steps == ostrel::InsertSteps::Nothing) return;
    // The same first step as a drag: a clipboard that cannot be opened is reported, and then
    // nothing else happens.
    SetClipboardText(text);
    const bool back = steps == ostrel::InsertSteps::ClipboardHidePaste && GiveForegroundBack(insertTarget_);
    B_closeClick();
    // A posted WM_PASTE reaches only standard edit controls; Ctrl+V is understood everywhere.
    if (back) SendPaste();
}

// ---------------------------------------------------------------------------------------------
// Closing and exiting

void TF_main::Close()
{
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (!CanClose) return;
    // A size that cannot be written is reported, and the program ends all the same: Exit must
    // always end it. The file stays as it was.
    Guarded([&] { FormClose(); });
    ::PostQuitMessage(0);
}

void TF_main::FormCloseQuery(bool& CanClose)
{
    if (FExitApp) {
        CanClose = true;
        return;
    }
    CanClose = false;
    Hide();
    SetShowInTaskBar(false);
}

void TF_main::FormClose()
{
    // Minimised or maximised, the size to keep is the normal one the palette returns to, not
    // the minimised bar's or the screen's.
    RECT rc;
    if (::IsIconic(Hwnd()) || ::IsZoomed(Hwnd())) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        ::GetWindowPlacement(Hwnd(), &wp);
        rc = wp.rcNormalPosition;
    } else {
        ::GetWindowRect(Hwnd(), &rc);
    }
    WriteSize(SettingsPath(), rc.right - rc.left, rc.bottom - rc.top);
}

void TF_main::Hide()
{
    ::ShowWindow(Hwnd(), SW_HIDE);
}

void TF_main::SetShowInTaskBar(bool show)
{
    if (show == showInTaskBar_) return;
    showInTaskBar_ = show;
    if (!show && !owner_)
        owner_ = ::CreateWindowExW(0, kOwnerClassName, W(texts::kAppName), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    // The owner decides whether a top-level window gets a taskbar button; changing it keeps the
    // window, its contents and its hotkey registration as they are.
    ::SetWindowLongPtrW(Hwnd(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(show ? nullptr : owner_));
}

void TF_main::B_closeClick()
{
    Hide();
    SetShowInTaskBar(false);
}

void TF_main::e1Click()
{
    FExitApp = true;
    Close();
}

// ---------------------------------------------------------------------------------------------
// Laying out the snippet list

// The list's font selected into one DC of the list, and the width that text wraps at: what items
// are measured with, and what finds the start that a long snippet shows.
class TF_main::TextMeasurer {
public:
    // On a DC of the list's own, released with the measurer.
    TextMeasurer(HWND list, HFONT font, int width)
        : own_(std::in_place, list), dc_(own_->get()), font_(dc_, font), width_(std::max(1, width))
    {
        Init();
    }
    // On a DC that the caller holds (the DC an item is painted in), the font selected until the
    // measurer goes.
    TextMeasurer(HDC dc, HFONT font, int width) : dc_(dc), font_(dc_, font), width_(std::max(1, width)) { Init(); }
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    int Width() const { return width_; }
    void SetWidth(int width) { width_ = std::max(1, width); }
    int LineHeight() const { return lineHeight_; }

    // The height of text wrapped at the width, as drawing lays it out.
    int Height(std::u16string_view text) const
    {
        RECT rc{0, 0, width_, 0};
        ::DrawTextW(dc_, text.empty() ? L"" : W(text.data()), static_cast<int>(text.size()), &rc, kMeasureFlags);
        return rc.bottom;
    }

    // How far the start of text reaches within maxHeight. A huge snippet is never laid out whole:
    // at most as many units as could fill maxHeight at a pixel a character, the rest being out
    // of sight whatever it holds.
    ostrel::PrefixLayout LayOut(std::u16string_view text, int maxHeight) const
    {
        const size_t limit = static_cast<size_t>(maxHeight / lineHeight_ + 1) * static_cast<size_t>(width_ + 2);
        return ostrel::LayOutStart(text, kFirstLayoutUnits, limit, maxHeight,
                                   [this](std::u16string_view start) { return Height(start); });
    }

private:
    void Init()
    {
        TEXTMETRICW tm{};
        ::GetTextMetricsW(dc_, &tm);
        lineHeight_ = std::max(1, static_cast<int>(tm.tmHeight));
    }

    std::optional<ClientDC> own_;
    HDC dc_;
    SelectGuard font_;
    int width_;
    int lineHeight_ = 1;
};

// Around every change of all the list's items (a fill, a re-measure): redraw off and one measurer
// for the lot; at the end, the first item shown as before, redraw on and the list painted
// afresh, then the items fitted to the width the list has now (the scroll bar may have come or
// gone). The end runs on every path.
//
// Meanwhile the list's top item follows the items added or measured (Follow): Wine's list box
// finds an item's place by adding up the heights of the items from the top one down to it, for
// every item added or measured, which made a fill of n items take time in n squared.
class TF_main::ListUpdate {
public:
    explicit ListUpdate(TF_main& form, int textWidth = -1) : form_(form)
    {
        form_.ResetTip();
        form_.ellipsized_.clear();
        top_ = static_cast<int>(::SendMessageW(form_.LB_text, LB_GETTOPINDEX, 0, 0));
        ::SendMessageW(form_.LB_text, WM_SETREDRAW, FALSE, 0);
        form_.measurer_ = std::make_unique<TextMeasurer>(form_.LB_text, form_.controlFont_.get(),
                                                         textWidth >= 0 ? textWidth : form_.TextWidth());
        form_.measuredWidth_ = form_.measurer_->Width();
    }
    ~ListUpdate()
    {
        form_.measurer_.reset();
        if (static_cast<int>(::SendMessageW(form_.LB_text, LB_GETTOPINDEX, 0, 0)) != top_)
            ::SendMessageW(form_.LB_text, LB_SETTOPINDEX, top_, 0);
        ::SendMessageW(form_.LB_text, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(form_.LB_text, nullptr, TRUE);
        form_.FitItemsToWidth();
    }
    ListUpdate(const ListUpdate&) = delete;
    ListUpdate& operator=(const ListUpdate&) = delete;

    // The list was emptied: it shows its first item at the end.
    void FromTheTop() { top_ = 0; }

    // Item index has been added or measured: now and then the top item moves up to it.
    void Follow(int index)
    {
        if (index % kTopItemStride == kTopItemStride - 1) ::SendMessageW(form_.LB_text, LB_SETTOPINDEX, index, 0);
    }

    // Measures the count items about to be added at the width they will have once all are in:
    // without the room of the vertical scroll bar when so many cannot all fit even at one line
    // each. That spares measuring a long list twice when the bar comes at the end; a short list
    // whose bar comes or goes is measured again then.
    void MeasureFor(size_t count)
    {
        const HWND list = form_.LB_text;
        RECT client{};
        ::GetClientRect(list, &client);
        const int oneLine = form_.measurer_->LineHeight() + form_.S(2 * kTextMarginY);
        const bool barShown = (::GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL) != 0;
        const bool barNeeded = count > static_cast<size_t>(client.bottom / std::max(1, oneLine));
        int width = form_.TextWidth();
        if (barNeeded && !barShown) width -= ::GetSystemMetricsForDpi(SM_CXVSCROLL, form_.dpi_);
        form_.measurer_->SetWidth(width);
        form_.measuredWidth_ = form_.measurer_->Width();
    }

private:
    TF_main& form_;
    int top_ = 0;
};

// Calls f with the measurer of the update under way, or with one made for this call alone.
template <typename F>
auto TF_main::Measuring(F&& f)
{
    if (measurer_) return f(*measurer_);
    TextMeasurer measurer(LB_text, controlFont_.get(), TextWidth());
    return f(measurer);
}

// ---------------------------------------------------------------------------------------------
// Category pane and library

void TF_main::B_addClick()
{
    ReloadAll();
}

void TF_main::B_delClick()
{
    std::u16string root = GetTemplatesDir();
    ForceDirectories(root);
    ::ShellExecuteW(nullptr, L"open", W(root), nullptr, nullptr, SW_SHOWNORMAL);
}

void TF_main::DBG_bunruiCellClick()
{
    if (!FBunruiMT || FBunruiMT->IsEmpty()) return;
    ShowCurrentCategory();
}

void TF_main::LoadBunruiList()
{
    FBunruiFolders->clear();
    std::vector<ostrel::Category> categories = ScanCategories(GetTemplatesDir());

    // The old table goes before the new one is filled; neither the field nor the grid ever refers
    // to a freed table.
    DBG_bunrui.Show(nullptr);
    FBunruiMT.reset();
    auto table = std::make_unique<ostrel::CategoryTable>();
    for (const auto& c : categories) {
        table->Append(c.displayName, c.folderPath);
        (*FBunruiFolders)[c.displayName] = c.folderPath;
    }
    table->First();
    FBunruiMT = std::move(table);
    DBG_bunrui.Show(FBunruiMT.get());
}

void TF_main::ReloadAll()
{
    LoadBunruiList();
    if (FBunruiMT && !FBunruiMT->IsEmpty()) {
        ShowCurrentCategory();
    } else {
        Bunrui_str.clear();
        ::SendMessageW(LB_text, LB_RESETCONTENT, 0, 0);
    }
}

void TF_main::ShowCurrentCategory()
{
    Bunrui_str = FBunruiMT->CurrentName();
    // Each row keeps the folder it was made from: two folders can share a display name, and a
    // long name is cut in the grid, so a look-up by the shown name could miss or mislead.
    LoadTextList(FBunruiMT->CurrentFolder());
}

void TF_main::LoadTextList(const std::u16string& Folder)
{
    // The list is neither painted nor its scroll bar recomputed until the fill is over, and then
    // once, on every way out: the snippets read before a failing file are on show before its
    // message box comes up.
    ListUpdate update(*this);
    // Cleared first: whatever happens later, nothing of the previous category remains.
    ::SendMessageW(LB_text, LB_RESETCONTENT, 0, 0);
    FSnippets.Clear();
    update.FromTheTop();
    ReadSnippets(
        Folder, [&](std::u16string&& text) { update.Follow(AddItem(std::move(text))); },
        [&](size_t count) {
            // Room for every item at once (an item keeps a character or two, see AddItem), and
            // the items measured at the width they will have with all of them in the list.
            ::SendMessageW(LB_text, LB_INITSTORAGE, count, static_cast<LPARAM>(count * 3 * sizeof(wchar_t)));
            FSnippets.Reserve(count);
            update.MeasureFor(count);
        });
}

// The grid made another row current (click, keys): the table's cursor follows, and the grid's
// indicator with it. The snippet list is left as it is.
void TF_main::GridRowChanged(size_t row)
{
    if (FBunruiMT) FBunruiMT->MoveTo(row);
}

// ---------------------------------------------------------------------------------------------
// Snippet list

// The width that item texts wrap at: the list's client width (less the vertical scroll bar while
// that is shown) less the margins.
int TF_main::TextWidth() const
{
    RECT client{};
    ::GetClientRect(LB_text, &client);
    return std::max(1, static_cast<int>(client.right) - S(2 * kTextMarginX));
}

int TF_main::MaxTextHeight() const
{
    return kMaxItemHeight - S(2 * kTextMarginY);
}

int TF_main::AddItem(std::u16string&& text)
{
    // The list box keeps only the first character, which its own search by a typed letter looks
    // at; every other reader of an item's text is given the snippet from FSnippets (ListProc).
    wchar_t key[3]{};
    const size_t n = ostrel::WholeCharacters(text, 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), key);
    FSnippets.Add(std::move(text));
    const LRESULT added = ::SendMessageW(LB_text, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
    if (added < 0) {
        FSnippets.RemoveLast();
        throw std::bad_alloc();
    }
    return static_cast<int>(added);
}

// LB_GETTEXTLEN and LB_GETTEXT of an item, answered from FSnippets: the text of the snippet, as
// the list box itself would answer if it held the whole text.
LRESULT TF_main::AnswerItemText(UINT msg, size_t index, wchar_t* buffer) const
{
    const std::u16string_view text = FSnippets.Text(index);
    if (msg == LB_GETTEXT) {
        if (!buffer) return LB_ERR;
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = L'\0';
    }
    return static_cast<LRESULT>(text.size());
}

void TF_main::LB_textMeasureItem(int Index, UINT& Height)
{
    if (!FSnippets.Has(static_cast<size_t>(Index))) return;
    const std::u16string_view text = FSnippets.Text(static_cast<size_t>(Index));
    const int maxText = MaxTextHeight();
    const int textHeight = Measuring([&](const TextMeasurer& m) { return m.LayOut(text, maxText).height; });
    // The text and its margins, up to the tallest item there is; what does not fit is drawn as a
    // start and an ellipsis (LB_textDrawItem).
    Height = static_cast<UINT>(std::min(textHeight, maxText) + S(2 * kTextMarginY));
}

// The start of a snippet too long for its item, with the ellipsis, in as many whole lines as fit
// into textHeight. Kept for the items drawn since the last fill or re-measure: finding it takes
// a dozen layouts.
const TF_main::Ellipsized& TF_main::EllipsizedItem(int index, const TextMeasurer& m, const ostrel::PrefixLayout& start,
                                                   int textHeight)
{
    auto found = ellipsized_.find(index);
    if (found != ellipsized_.end()) return found->second;
    if (ellipsized_.size() >= 256) ellipsized_.clear();  // scrolled through many: start over
    const std::u16string_view text = FSnippets.Text(static_cast<size_t>(index));
    const int lines = std::max(1, std::min({textHeight, start.height, MaxTextHeight()}) / m.LineHeight());
    const int room = lines * m.LineHeight();
    std::u16string shown = ostrel::EllipsizedStart(
        text.substr(0, start.length), [&](std::u16string_view candidate) { return m.Height(candidate) <= room; });
    return ellipsized_.emplace(index, Ellipsized{std::move(shown), lines}).first->second;
}

void TF_main::LB_textDrawItem(HDC dc, int Index, const RECT& Rect, bool selected)
{
    // The fill, a silver separator on the item's bottom pixel row, and the text wrapped inside the
    // margins. Nothing is drawn for the focus state.
    COLORREF fill = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    COLORREF ink = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    UniqueBrush brush(::CreateSolidBrush(fill));
    ::FillRect(dc, &Rect, brush.get());

    UniquePen pen(::CreatePen(PS_SOLID, 1, kSilver));
    {
        SelectGuard p(dc, pen.get());
        ::MoveToEx(dc, Rect.left, Rect.bottom - 1, nullptr);
        ::LineTo(dc, Rect.right, Rect.bottom - 1);
    }

    if (!FSnippets.Has(static_cast<size_t>(Index))) return;
    const std::u16string_view text = FSnippets.Text(static_cast<size_t>(Index));
    RECT rc{Rect.left + S(kTextMarginX), Rect.top + S(kTextMarginY), Rect.right - S(kTextMarginX),
            Rect.bottom - S(kTextMarginY)};
    // The layout decides, not the item's height: an item of the tallest height may show all of
    // its text or only the start. One that cannot show all shows the start that fits in whole
    // lines, its last line ending in an ellipsis.
    const TextMeasurer m(dc, controlFont_.get(), rc.right - rc.left);
    const ostrel::PrefixLayout start = m.LayOut(text, MaxTextHeight());
    std::u16string_view shown = text;
    if (!start.whole) {
        const Ellipsized& e = EllipsizedItem(Index, m, start, rc.bottom - rc.top);
        shown = e.shown;
        rc.bottom = std::min(rc.bottom, rc.top + e.lines * m.LineHeight());
    }
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldInk = ::SetTextColor(dc, ink);
    ::DrawTextW(dc, shown.empty() ? L"" : W(shown.data()), static_cast<int>(shown.size()), &rc, kDrawFlags);
    ::SetTextColor(dc, oldInk);
    ::SetBkMode(dc, oldMode);
}

// Items are measured when they are added, at the width the list has then. When that width
// changes (the palette resized, the splitter moved, the scroll bar come or gone) or the font
// does (a change of DPI), every item is measured again, so that wrapped text is neither cut nor
// followed by a gap. Measuring again can bring or take the scroll bar, and with it change the
// width once more: a second round settles it.
void TF_main::FitItemsToWidth() noexcept
{
    if (fitting_ || !LB_text) return;  // the round under way looks at the width again
    if (::SendMessageW(LB_text, LB_GETCOUNT, 0, 0) <= 0) {
        measuredWidth_ = TextWidth();  // nothing to measure (the palette being made, an empty category)
        return;
    }
    fitting_ = true;
    for (int round = 0; round < 3 && TextWidth() != measuredWidth_; ++round)
        Quietly(L"measuring", -1, [&] { RemeasureItems(TextWidth()); });
    fitting_ = false;
}

void TF_main::RemeasureItems(int textWidth)
{
    ListUpdate update(*this, textWidth);
    const int count = static_cast<int>(::SendMessageW(LB_text, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        UINT height = 0;
        LB_textMeasureItem(i, height);
        if (height) ::SendMessageW(LB_text, LB_SETITEMHEIGHT, i, static_cast<LPARAM>(height));
        update.Follow(i);
    }
}

// The item whose rectangle holds (X, Y) in the list's client area, or -1.
int TF_main::ItemAt(int X, int Y) const
{
    LRESULT hit = ::SendMessageW(LB_text, LB_ITEMFROMPOINT, 0, MAKELPARAM(X, Y));
    int i = static_cast<int>(LOWORD(hit));
    RECT item{};
    bool onItem = HIWORD(hit) == 0 &&
                  ::SendMessageW(LB_text, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)) != LB_ERR &&
                  ::PtInRect(&item, POINT{X, Y});
    return onItem ? i : -1;
}

// The tooltip, made when it is first needed (most lists never need it, and making it costs the
// start-up several milliseconds under Wine): one tool over the list, moved onto whichever item
// the pointer rests on when that item cannot show its whole text (TrackTip); it asks the list
// for the text (TipText). The list passes it the mouse's messages itself, after the tool has
// been moved for them.
bool TF_main::MakeTooltip()
{
    if (tooltip_) return true;
    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Hwnd(), nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    if (!tooltip_) return false;
    TTTOOLINFOW tool = TipTool(RECT{});
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, S(kTipWidth));
    return true;
}

// The tooltip's one tool covers the item under the pointer when that item does not show its
// whole text, and nothing otherwise. A move onto another item (or the same item moved by a
// scroll) takes down the tip on show.
void TF_main::TrackTip(int X, int Y)
{
    const int item = ItemAt(X, Y);
    RECT rect{};
    if (item >= 0) ::SendMessageW(LB_text, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&rect));
    if (item == tipItem_ && ::EqualRect(&rect, &tipRect_)) return;
    tipItem_ = item;
    tipRect_ = rect;
    RECT tool{};
    if (item >= 0) {
        const std::u16string_view text = FSnippets.Text(static_cast<size_t>(item));
        const bool whole = Measuring([&](const TextMeasurer& m) { return m.LayOut(text, MaxTextHeight()).whole; });
        if (!whole && MakeTooltip()) tool = rect;
    }
    MoveTip(tool);
}

void TF_main::ResetTip()
{
    tipItem_ = -1;
    tipRect_ = RECT{};
    MoveTip(RECT{});
}

// The tooltip's tool over rect of the list.
TTTOOLINFOW TF_main::TipTool(const RECT& rect) const
{
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = LB_text;
    tool.uId = kTipId;
    tool.rect = rect;
    return tool;
}

// The tip on show taken down, and the tool moved to rect (empty: nowhere).
void TF_main::MoveTip(const RECT& rect)
{
    if (!tooltip_) return;
    ::SendMessageW(tooltip_, TTM_POP, 0, 0);
    TTTOOLINFOW tool = TipTool(rect);
    ::SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The tip's text: the snippet of the item the tool stands for, bounded in length.
void TF_main::TipText(NMTTDISPINFOW& info)
{
    tipText_.clear();
    if (tipItem_ >= 0 && FSnippets.Has(static_cast<size_t>(tipItem_)))
        tipText_ = ToW(ostrel::TooltipText(FSnippets.Text(static_cast<size_t>(tipItem_)), kTipUnits));
    info.lpszText = tipText_.data();
}

void TF_main::LB_textMouseDown(bool left, int X, int Y)
{
    if (!left) return;
    const int i = ItemAt(X, Y);
    if (i < 0 || !FSnippets.Has(static_cast<size_t>(i))) {
        FDragCandidateText.clear();
        FMouseDown = false;
        return;
    }
    ::SendMessageW(LB_text, LB_SETCURSEL, i, 0);
    // The whole text, however little of it the item shows.
    FDragCandidateText = std::u16string(FSnippets.Text(static_cast<size_t>(i)));
    FDragStartPos = POINT{X, Y};
    FMouseDown = true;
}

void TF_main::LB_textMouseMove(int X, int Y)
{
    if (!FMouseDown) return;
    if (FDragCandidateText.empty()) return;
    if (ostrel::MovedPastThreshold(FDragStartPos.x, FDragStartPos.y, X, Y, S(kDragThreshold))) {
        // Disarmed before the drag: the drag is modal, and a fresh press is needed for the next.
        FMouseDown = false;
        ostrel::StartTextDrag(FDragCandidateText);
    }
}

void TF_main::LB_textMouseUp()
{
    FMouseDown = false;
}

// ---------------------------------------------------------------------------------------------
// Window procedures

LRESULT TF_main::HandleMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    if (TrayIcon1 && TrayIcon1->HandleMessage(msg, wp)) return 0;
    switch (msg) {
        case WM_CREATE:
            MakeChildren();
            return 0;
        case WM_SIZE:
            Layout();
            return 0;
        case WM_DPICHANGED: {
            UINT newDpi = HIWORD(wp);
            gridWidth_ = ::MulDiv(gridWidth_, static_cast<int>(newDpi), static_cast<int>(dpi_));
            dpi_ = newDpi;
            DBG_bunrui.SetDpi(dpi_);
            MakeFonts();
            const RECT* r = reinterpret_cast<const RECT*>(lp);
            ::SetWindowPos(Hwnd(), nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            Layout();
            if (tooltip_) ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, S(kTipWidth));
            // The font has changed: every item is measured again, whatever the width.
            measuredWidth_ = -1;
            FitItemsToWidth();
            return 0;
        }
        case WM_HOTKEY:
            WMHotKey(wp);
            return 0;
        case WM_CLOSE:
            Close();
            return 0;
        case WM_QUERYENDSESSION: {
            // The palette hides as for any close, but log-off and shut-down are never held up.
            bool CanClose = true;
            FormCloseQuery(CanClose);
            return TRUE;
        }
        case WM_COMMAND:
            if (HIWORD(wp) == BN_CLICKED) {
                switch (LOWORD(wp)) {
                    case IDC_B_add:
                        B_addClick();
                        return 0;
                    case IDC_B_del:
                        B_delClick();
                        return 0;
                    case IDC_B_close:
                        B_closeClick();
                        return 0;
                    // Enter and Escape, as the message loop's dialog navigation reports them.
                    case IDOK:
                        KeyPressed(ostrel::PaletteKey::Enter);
                        return 0;
                    case IDCANCEL:
                        KeyPressed(ostrel::PaletteKey::Escape);
                        return 0;
                }
            }
            break;
        case WM_TRAY:
            // Only the right button's release opens the menu; clicks and double-clicks do nothing.
            if (LOWORD(lp) == WM_RBUTTONUP && TrayIcon1 && TrayIcon1->TrackMenu(PopM.get()) == kExitCommand) e1Click();
            return 0;
        case WM_NOTIFY:
            return DBG_bunrui.OnNotify(*reinterpret_cast<const NMHDR*>(lp));
        case WM_RESELECT_GRID_ROW:
            DBG_bunrui.ReselectCurrentRow();
            return 0;
        case WM_SPLITTER_MOVED:
            gridWidth_ = static_cast<int>(wp);
            Layout();
            return 0;
        case WM_MEASUREITEM: {
            // A failure leaves the list box's own item height: one line of its font.
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            if (mis->CtlID != IDC_LB_text) break;
            const int index = static_cast<int>(mis->itemID);
            UINT height = 0;
            if (Quietly(L"measuring", index, [&] { LB_textMeasureItem(index, height); }) && height)
                mis->itemHeight = height;
            return TRUE;
        }
        case WM_DRAWITEM: {
            // A failure leaves the item drawn empty: its fill and separator come first.
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            if (dis->CtlID != IDC_LB_text) break;
            const int index = static_cast<int>(dis->itemID);
            if (dis->itemID != static_cast<UINT>(-1) && (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
                Quietly(L"drawing", index,
                        [&] { LB_textDrawItem(dis->hDC, index, dis->rcItem, (dis->itemState & ODS_SELECTED) != 0); });
            return TRUE;
        }
        case WM_ACTIVATE:
            // Keyboard focus returns to the control that had it, the grid the first time.
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                if (focus && ::IsChild(Hwnd(), focus)) focused_ = focus;
            } else if (!HIWORD(wp)) {
                ::SetFocus(focused_ && ::IsWindow(focused_) ? focused_ : DBG_bunrui.Hwnd());
                return 0;
            }
            break;
    }
    return DefaultHandling(msg, wp, lp);
}

// The snippet list stays a list box, subclassed for the texts of its items, the mouse gesture,
// the tooltip and its width. The subclass is bound to the palette through the list box's user
// data; the list box goes with the palette's window, before the palette object.
LRESULT CALLBACK TF_main::ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* self = reinterpret_cast<TF_main*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return ::CallWindowProcW(self->listBoxProc_, hwnd, msg, wp, lp);
    }
    // What the list box does not do itself.
    switch (msg) {
        case LB_GETTEXTLEN:
        case LB_GETTEXT:
            // An item's text, for the program and for outside readers (screen readers): the
            // snippet, which the list box does not hold.
            if (self->FSnippets.Has(static_cast<size_t>(wp)))
                return self->AnswerItemText(msg, static_cast<size_t>(wp), reinterpret_cast<wchar_t*>(lp));
            break;
        case WM_NOTIFY: {
            auto* nm = reinterpret_cast<NMHDR*>(lp);
            if (self->tooltip_ && nm->hwndFrom == self->tooltip_ && nm->code == TTN_GETDISPINFOW) {
                Quietly(L"the tooltip", self->tipItem_, [&] { self->TipText(*reinterpret_cast<NMTTDISPINFOW*>(lp)); });
                return 0;
            }
            break;
        }
    }
    // The list box does its own selecting, scrolling and sizing first; the palette then sees
    // the event.
    LRESULT result = ::CallWindowProcW(self->listBoxProc_, hwnd, msg, wp, lp);
    int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
    switch (msg) {
        case WM_SIZE:
            self->FitItemsToWidth();
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            Guarded([&] { self->LB_textMouseDown(true, x, y); });
            break;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            Guarded([&] { self->LB_textMouseDown(false, x, y); });
            break;
        case WM_MOUSEMOVE:
            Quietly(L"the tooltip", -1, [&] { self->TrackTip(x, y); });
            Guarded([&] { self->LB_textMouseMove(x, y); });
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            Guarded([&] { self->LB_textMouseUp(); });
            break;
    }
    if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) && self->tooltip_) {
        MSG relay{hwnd, msg, wp, lp, static_cast<DWORD>(::GetMessageTime()), {}};
        ::SendMessageW(self->tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
    }
    return result;
}
