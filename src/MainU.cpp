#include "MainU.h"

#include "TextDragDrop.h"
#include "core/ButtonRow.h"
#include "core/DragOut.h"
#include "core/Texts.h"
#include "platform/App.h"
#include "platform/Clipboard.h"
#include "platform/Input.h"
#include "platform/Library.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

#include <commctrl.h>

#include <algorithm>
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
    ::SetWindowSubclass(LB_text, ListProc, 1, reinterpret_cast<DWORD_PTR>(this));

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
    const std::u16string text = selected == LB_ERR ? std::u16string() : ItemText(static_cast<int>(selected));
    const bool alive = insertTarget_.window && ::IsWindow(insertTarget_.window);
    const ostrel::InsertSteps steps = ostrel::DecideInsert(selected != LB_ERR, text.empty(), alive);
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
    // Cleared first: whatever happens later, nothing of the previous category remains.
    ::SendMessageW(LB_text, LB_RESETCONTENT, 0, 0);
    ReadSnippets(Folder, [&](std::u16string&& text) {
        ::SendMessageW(LB_text, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(text)));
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

std::u16string TF_main::ItemText(int index) const
{
    LRESULT len = ::SendMessageW(LB_text, LB_GETTEXTLEN, index, 0);
    if (len == LB_ERR) return {};
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    LRESULT got = ::SendMessageW(LB_text, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
    return FromW(text);
}

void TF_main::LB_textMeasureItem(int Index, UINT& Height)
{
    std::wstring text = ToW(ItemText(Index));
    RECT client;
    ::GetClientRect(LB_text, &client);
    RECT rc{0, 0, client.right - S(2 * kTextMarginX), 0};
    ClientDC dc(LB_text);
    SelectGuard font(dc.get(), controlFont_.get());
    ::DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &rc, kMeasureFlags);
    Height = static_cast<UINT>(rc.bottom + S(2 * kTextMarginY));
}

void TF_main::LB_textDrawItem(HDC dc, int Index, const RECT& Rect, bool selected)
{
    // The fill, a silver separator on the item's bottom pixel row, and the whole text wrapped
    // inside the margins. Nothing is drawn for the focus state.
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

    std::wstring text = ToW(ItemText(Index));
    RECT rc{Rect.left + S(kTextMarginX), Rect.top + S(kTextMarginY), Rect.right - S(kTextMarginX),
            Rect.bottom - S(kTextMarginY)};
    SelectGuard font(dc, controlFont_.get());
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldInk = ::SetTextColor(dc, ink);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, kDrawFlags);
    ::SetTextColor(dc, oldInk);
    ::SetBkMode(dc, oldMode);
}

// Items are measured when they are added; after a change of DPI the list is filled again with
// the same texts, so that every item is measured the same way as at a fill.
void TF_main::RemeasureItems()
{
    const int count = static_cast<int>(::SendMessageW(LB_text, LB_GETCOUNT, 0, 0));
    std::vector<std::u16string> texts;
    texts.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i) texts.push_back(ItemText(i));
    const LRESULT selected = ::SendMessageW(LB_text, LB_GETCURSEL, 0, 0);
    const LRESULT top = ::SendMessageW(LB_text, LB_GETTOPINDEX, 0, 0);
    ::SendMessageW(LB_text, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(LB_text, LB_RESETCONTENT, 0, 0);
    for (const auto& text : texts) ::SendMessageW(LB_text, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(text)));
    ::SendMessageW(LB_text, LB_SETCURSEL, selected, 0);
    ::SendMessageW(LB_text, LB_SETTOPINDEX, top, 0);
    ::SendMessageW(LB_text, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(LB_text, nullptr, TRUE);
}

void TF_main::LB_textMouseDown(bool left, int X, int Y)
{
    if (!left) return;
    LRESULT hit = ::SendMessageW(LB_text, LB_ITEMFROMPOINT, 0, MAKELPARAM(X, Y));
    int i = static_cast<int>(LOWORD(hit));
    RECT item{};
    bool onItem = HIWORD(hit) == 0 &&
                  ::SendMessageW(LB_text, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)) != LB_ERR &&
                  ::PtInRect(&item, POINT{X, Y});
    if (!onItem) {
        FDragCandidateText.clear();
        FMouseDown = false;
        return;
    }
    ::SendMessageW(LB_text, LB_SETCURSEL, i, 0);
    FDragCandidateText = ItemText(i);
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
            RemeasureItems();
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
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            if (mis->CtlID != IDC_LB_text) break;
            LB_textMeasureItem(static_cast<int>(mis->itemID), mis->itemHeight);
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            if (dis->CtlID != IDC_LB_text) break;
            if (dis->itemID != static_cast<UINT>(-1) && (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
                LB_textDrawItem(dis->hDC, static_cast<int>(dis->itemID), dis->rcItem,
                                (dis->itemState & ODS_SELECTED) != 0);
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

// The snippet list stays a list box, subclassed for the mouse gesture. The subclass is bound to
// the palette through its reference data and removed with the list box, which goes with the
// palette's window, before the palette object.
LRESULT CALLBACK TF_main::ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    auto* self = reinterpret_cast<TF_main*>(ref);
    if (msg == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, ListProc, 1);
    // The list box does its own selecting first; the gesture then sees the event.
    LRESULT result = ::DefSubclassProc(hwnd, msg, wp, lp);
    int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
    Guarded([&] {
        switch (msg) {
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                self->LB_textMouseDown(true, x, y);
                break;
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
                self->LB_textMouseDown(false, x, y);
                break;
            case WM_MOUSEMOVE:
                self->LB_textMouseMove(x, y);
                break;
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
            case WM_MBUTTONUP:
                self->LB_textMouseUp();
                break;
        }
    });
    return result;
}
