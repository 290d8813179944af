#include "MainU.h"

#include "TextDragDrop.h"
#include "core/DragOut.h"
#include "core/Texts.h"
#include "platform/App.h"
#include "platform/Library.h"
#include "platform/Settings.h"
#include "platform/Splitter.h"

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
constexpr wchar_t kCurrentRowMark[] = L"\u25B6";

constexpr int kHotkeyId = 1;
constexpr UINT WM_TRAY = WM_APP + 1;
constexpr UINT WM_RESELECT_GRID_ROW = WM_APP + 2;
constexpr UINT kExitCommand = 100;

// Layout at 96 DPI.
constexpr int kPanelHeight = 48;
constexpr int kGridWidth = 200;
constexpr int kIndicatorWidth = 12;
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

void RegisterWindowClass(const wchar_t* name, WNDPROC proc, HICON icon, int background)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = icon;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background));
    wc.lpszClassName = name;
    ::RegisterClassExW(&wc);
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
    if (hwnd_) DestroyWnd();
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
    FBunruiMT.reset();
    FBunruiFolders.reset();
}

void TF_main::HandleNeeded()
{
    if (!hwnd_) CreateWnd();
}

void TF_main::CreateWnd()
{
    // The window classes of the palette, its tool bar and the hidden owner, registered once.
    static const bool registered = [] {
        HINSTANCE inst = ::GetModuleHandleW(nullptr);
        RegisterWindowClass(kClassName, WndProc, ::LoadIconW(inst, L"MAINICON"), COLOR_BTNFACE + 1);
        RegisterWindowClass(kPanelClassName, PanelProc, nullptr, COLOR_BTNFACE + 1);
        RegisterWindowClass(kOwnerClassName, ::DefWindowProcW, nullptr, 0);
        return true;
    }();
    (void)registered;

    // Until the first close the palette stands for the program on the taskbar; afterwards it
    // is owned by a hidden window, which keeps it off the taskbar.
    HWND owner = showInTaskBar_ ? nullptr : owner_;
    hwnd_ = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kClassName, W(texts::kAppName), WS_OVERLAPPEDWINDOW,
                              CW_USEDEFAULT, CW_USEDEFAULT, width_, height_, owner, nullptr, ::GetModuleHandleW(nullptr),
                              this);
    if (!hwnd_) throw ostrel::Error(u"ウィンドウを作成できません");

    if (!::RegisterHotKey(hwnd_, kHotkeyId, 0, VK_PAUSE)) ::OutputDebugStringW(W(texts::kHotkeyFailed));
}

void TF_main::DestroyWnd()
{
    ::UnregisterHotKey(hwnd_, kHotkeyId);
    HWND h = std::exchange(hwnd_, nullptr);
    ::DestroyWindow(h);
}

void TF_main::MakeChildren()
{
    dpi_ = DpiOf(hwnd_);
    gridWidth_ = S(kGridWidth);

    HINSTANCE inst = ::GetModuleHandleW(nullptr);
    smallIcon_.reset(static_cast<HICON>(::LoadImageW(inst, L"MAINICON", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                     ::GetSystemMetrics(SM_CYSMICON), 0)));

    // Tab order: the grid, the list, then the tool bar.
    DBG_bunrui = Child(hwnd_, WC_LISTVIEWW, L"",
                       WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                           LVS_NOSORTHEADER,
                       IDC_DBG_bunrui, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(DBG_bunrui, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    LVCOLUMNW col{};
    col.mask = LVCF_WIDTH | LVCF_TEXT;
    col.pszText = const_cast<wchar_t*>(L"");
    col.cx = S(kIndicatorWidth);
    ListView_InsertColumn(DBG_bunrui, 0, &col);
    col.pszText = const_cast<wchar_t*>(L"bunrui");
    col.cx = S(kGridWidth);
    ListView_InsertColumn(DBG_bunrui, 1, &col);

    LB_text = Child(hwnd_, L"LISTBOX", L"",
                    WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                    IDC_LB_text, WS_EX_CLIENTEDGE);
    ::SetWindowSubclass(LB_text, ListProc, 1, reinterpret_cast<DWORD_PTR>(this));

    Splitter1 = CreateSplitter(hwnd_, IDC_Splitter1, kSkyBlue);

    Panel1 = Child(hwnd_, kPanelClassName, L"", WS_CLIPSIBLINGS, IDC_Panel1, WS_EX_CONTROLPARENT);
    B_add = Child(Panel1, L"BUTTON", W(texts::kReload), WS_TABSTOP | BS_PUSHBUTTON, IDC_B_add);
    B_del = Child(Panel1, L"BUTTON", W(texts::kOpenFolder), WS_TABSTOP | BS_PUSHBUTTON, IDC_B_del);
    B_close = Child(Panel1, L"BUTTON", W(texts::kClose), WS_TABSTOP | BS_PUSHBUTTON, IDC_B_close);

    PopM.reset(::CreatePopupMenu());
    ::AppendMenuW(PopM.get(), MF_STRING, kExitCommand, W(texts::kExit));
    TrayIcon1 = std::make_unique<TrayIcon>(hwnd_, WM_TRAY, smallIcon_.get(), W(texts::kAppName));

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
    UniqueFont font15 = MakeFont(kFontFace, -15, dpi_);
    UniqueFont font16 = MakeFont(kFontFace, -16, dpi_);
    auto set = [](HWND w, const UniqueFont& f) {
        if (w) ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(f.get()), TRUE);
    };
    set(DBG_bunrui, font15);
    set(LB_text, font15);
    set(B_add, font15);
    set(B_del, font15);
    set(B_close, font16);
    font15_ = std::move(font15);
    font16_ = std::move(font16);
}

void TF_main::Layout()
{
    if (!hwnd_ || !Panel1) return;
    RECT rc;
    ::GetClientRect(hwnd_, &rc);
    int panel = S(kPanelHeight);
    int split = S(kSplitterWidth);
    int below = std::max(0, static_cast<int>(rc.bottom) - panel);
    int grid = std::clamp(gridWidth_, 0, std::max(0, static_cast<int>(rc.right) - split));
    HDWP dwp = ::BeginDeferWindowPos(4);
    dwp = ::DeferWindowPos(dwp, Panel1, nullptr, 0, 0, rc.right, panel, SWP_NOZORDER | SWP_NOACTIVATE);
    dwp = ::DeferWindowPos(dwp, DBG_bunrui, nullptr, 0, panel, grid, below, SWP_NOZORDER | SWP_NOACTIVATE);
    dwp = ::DeferWindowPos(dwp, Splitter1, nullptr, grid, panel, split, below, SWP_NOZORDER | SWP_NOACTIVATE);
    dwp = ::DeferWindowPos(dwp, LB_text, nullptr, grid + split, panel, std::max(0, static_cast<int>(rc.right) - grid - split),
                           below, SWP_NOZORDER | SWP_NOACTIVATE);
    ::EndDeferWindowPos(dwp);
    // The name column takes the grid's width beside the indicator, so no horizontal scroll bar
    // appears for names that fit.
    RECT gc;
    ::GetClientRect(DBG_bunrui, &gc);
    ListView_SetColumnWidth(DBG_bunrui, 1, std::max(0, static_cast<int>(gc.right) - S(kIndicatorWidth)));
    for (const auto& b : kButtons)
        ::SetWindowPos(::GetDlgItem(Panel1, b.id), nullptr, S(b.left), S(b.top), S(b.width), S(b.height),
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------------
// Hotkey and showing

void TF_main::WMHotKey(WPARAM id)
{
    if (id == kHotkeyId) ShowAtCursor();
}

void TF_main::ShowAtCursor()
{
    POINT pt{};
    ::GetCursorPos(&pt);
    ::SetWindowPos(hwnd_, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(hwnd_, SW_SHOW);
    ::SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(hwnd_);
}

// ---------------------------------------------------------------------------------------------
// Closing and exiting

void TF_main::Close()
{
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (!CanClose) return;
    // A failed write of the settings leaves the close unfinished: the program goes on, and the
    // next close request tries again.
    FormClose();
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
    RECT rc;
    ::GetWindowRect(hwnd_, &rc);
    WriteSize(SettingsPath(), rc.right - rc.left, rc.bottom - rc.top);
}

void TF_main::Hide()
{
    ::ShowWindow(hwnd_, SW_HIDE);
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
    ::SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(show ? nullptr : owner_));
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

    // The old table goes before the new one is filled; the field never refers to a freed table.
    FBunruiMT.reset();
    auto table = std::make_unique<ostrel::CategoryTable>();
    for (const auto& c : categories) {
        table->Append(c.displayName, c.folderPath);
        (*FBunruiFolders)[c.displayName] = c.folderPath;
    }
    table->First();
    FBunruiMT = std::move(table);
    ShowTableInGrid();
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

void TF_main::ShowTableInGrid()
{
    fillingGrid_ = true;
    ::SendMessageW(DBG_bunrui, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(DBG_bunrui);
    if (FBunruiMT) {
        for (size_t i = 0; i < FBunruiMT->Count(); ++i) {
            std::wstring name = ToW(FBunruiMT->Name(i));
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = const_cast<wchar_t*>(L"");
            ListView_InsertItem(DBG_bunrui, &item);
            ListView_SetItemText(DBG_bunrui, static_cast<int>(i), 1, name.data());
        }
        if (!FBunruiMT->IsEmpty()) {
            int row = static_cast<int>(FBunruiMT->Cursor());
            ListView_SetItemState(DBG_bunrui, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ListView_SetItemText(DBG_bunrui, row, 0, const_cast<wchar_t*>(kCurrentRowMark));
            ListView_EnsureVisible(DBG_bunrui, row, FALSE);
        }
    }
    ::SendMessageW(DBG_bunrui, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(DBG_bunrui, nullptr, TRUE);
    fillingGrid_ = false;
}

// The grid made another row current (click, keys): the table's cursor follows, and the
// indicator column marks it. The snippet list is left as it is.
void TF_main::GridRowChanged(int row)
{
    if (!FBunruiMT || row < 0 || static_cast<size_t>(row) >= FBunruiMT->Count()) return;
    int old = static_cast<int>(FBunruiMT->Cursor());
    if (old != row) ListView_SetItemText(DBG_bunrui, old, 0, const_cast<wchar_t*>(L""));
    FBunruiMT->MoveTo(static_cast<size_t>(row));
    ListView_SetItemText(DBG_bunrui, row, 0, const_cast<wchar_t*>(kCurrentRowMark));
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
    SelectGuard font(dc.get(), font15_.get());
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
    SelectGuard font(dc, font15_.get());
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
    bool onItem = HIWORD(hit) == 0 && ::SendMessageW(LB_text, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)) != LB_ERR &&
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

LRESULT CALLBACK TF_main::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    TF_main* self = reinterpret_cast<TF_main*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        self = static_cast<TF_main*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    }
    if (!self || msg == WM_NCCREATE || msg == WM_NCDESTROY) return ::DefWindowProcW(hwnd, msg, wp, lp);
    LRESULT result = 0;
    bool handled = false;
    Guarded([&] {
        result = self->Handle(msg, wp, lp);
        handled = true;
    });
    return handled ? result : 0;
}

LRESULT TF_main::Handle(UINT msg, WPARAM wp, LPARAM lp)
{
    if (TrayIcon1 && TrayIcon1->HandleTaskbarCreated(msg)) return 0;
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
        MakeFonts();
        const RECT* r = reinterpret_cast<const RECT*>(lp);
        ::SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top, SWP_NOZORDER | SWP_NOACTIVATE);
        ListView_SetColumnWidth(DBG_bunrui, 0, S(kIndicatorWidth));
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
        bool CanClose = true;
        FormCloseQuery(CanClose);
        return CanClose ? TRUE : FALSE;
    }
    case WM_COMMAND:
        if (HIWORD(wp) == BN_CLICKED) {
            switch (LOWORD(wp)) {
            case IDC_B_add: B_addClick(); return 0;
            case IDC_B_del: B_delClick(); return 0;
            case IDC_B_close: B_closeClick(); return 0;
            }
        }
        break;
    case WM_TRAY:
        // Only the right button's release opens the menu; clicks and double-clicks do nothing.
        if (LOWORD(lp) == WM_RBUTTONUP && TrayIcon1 && TrayIcon1->TrackMenu(PopM.get()) == kExitCommand) e1Click();
        return 0;
    case WM_NOTIFY:
        return OnNotify(*reinterpret_cast<const NMHDR*>(lp));
    case WM_RESELECT_GRID_ROW:
        // The grid always has a current row while it has rows, as the table does.
        if (FBunruiMT && !FBunruiMT->IsEmpty() && ListView_GetNextItem(DBG_bunrui, -1, LVNI_SELECTED) < 0)
            ListView_SetItemState(DBG_bunrui, static_cast<int>(FBunruiMT->Cursor()), LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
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
            LB_textDrawItem(dis->hDC, static_cast<int>(dis->itemID), dis->rcItem, (dis->itemState & ODS_SELECTED) != 0);
        return TRUE;
    }
    case WM_ACTIVATE:
        // Keyboard focus returns to the control that had it, the grid the first time.
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND focus = ::GetFocus();
            if (focus && ::IsChild(hwnd_, focus)) focused_ = focus;
        } else if (!HIWORD(wp)) {
            ::SetFocus(focused_ && ::IsWindow(focused_) ? focused_ : DBG_bunrui);
            return 0;
        }
        break;
    }
    return ::DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT TF_main::OnNotify(const NMHDR& nm)
{
    if (nm.idFrom != IDC_DBG_bunrui || fillingGrid_) return 0;
    switch (nm.code) {
    case LVN_ITEMCHANGED: {
        const auto& ch = reinterpret_cast<const NMLISTVIEW&>(nm);
        if ((ch.uChanged & LVIF_STATE) && (ch.uNewState & LVIS_SELECTED) && !(ch.uOldState & LVIS_SELECTED))
            GridRowChanged(ch.iItem);
        else if ((ch.uChanged & LVIF_STATE) && (ch.uOldState & LVIS_SELECTED) && !(ch.uNewState & LVIS_SELECTED))
            ::PostMessageW(hwnd_, WM_RESELECT_GRID_ROW, 0, 0);
        return 0;
    }
    case NM_CUSTOMDRAW:
        return DrawGridIndicator(reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(nm)));
    case NM_CLICK: {
        // A cell click: the left button released over a data cell, not the indicator column.
        const auto& ia = reinterpret_cast<const NMITEMACTIVATE&>(nm);
        LVHITTESTINFO hit{};
        hit.pt = ia.ptAction;
        ListView_SubItemHitTest(DBG_bunrui, &hit);
        if (hit.iItem >= 0 && hit.iSubItem >= 1 && (hit.flags & LVHT_ONITEM)) {
            GridRowChanged(hit.iItem);
            DBG_bunruiCellClick();
        }
        return 0;
    }
    }
    return 0;
}

// The indicator column: a small black triangle in the current row, like a data grid's.
LRESULT TF_main::DrawGridIndicator(NMLVCUSTOMDRAW& cd)
{
    switch (cd.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        if (cd.iSubItem != 0) return CDRF_DODEFAULT;
        RECT rc{};
        ListView_GetSubItemRect(DBG_bunrui, static_cast<int>(cd.nmcd.dwItemSpec), 0, LVIR_BOUNDS, &rc);
        rc.right = rc.left + ListView_GetColumnWidth(DBG_bunrui, 0);
        ::FillRect(cd.nmcd.hdc, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
        if (FBunruiMT && !FBunruiMT->IsEmpty() && cd.nmcd.dwItemSpec == FBunruiMT->Cursor()) {
            int h = S(4), cx = (rc.left + rc.right) / 2 - h / 2, cy = (rc.top + rc.bottom) / 2;
            POINT tri[3] = {{cx, cy - h}, {cx + h, cy}, {cx, cy + h}};
            HGDIOBJ oldBrush = ::SelectObject(cd.nmcd.hdc, ::GetStockObject(BLACK_BRUSH));
            HGDIOBJ oldPen = ::SelectObject(cd.nmcd.hdc, ::GetStockObject(BLACK_PEN));
            ::Polygon(cd.nmcd.hdc, tri, 3);
            ::SelectObject(cd.nmcd.hdc, oldPen);
            ::SelectObject(cd.nmcd.hdc, oldBrush);
        }
        return CDRF_SKIPDEFAULT;
    }
    }
    return CDRF_DODEFAULT;
}

LRESULT CALLBACK TF_main::PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The tool bar passes its buttons' clicks on to the palette.
    if (msg == WM_COMMAND) return ::SendMessageW(::GetParent(hwnd), msg, wp, lp);
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK TF_main::ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    auto* self = reinterpret_cast<TF_main*>(ref);
    if (msg == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, ListProc, 1);
    // The list box does its own selecting first; the gesture then sees the event.
    LRESULT result = ::DefSubclassProc(hwnd, msg, wp, lp);
    int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Guarded([&] { self->LB_textMouseDown(true, x, y); });
        break;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        Guarded([&] { self->LB_textMouseDown(false, x, y); });
        break;
    case WM_MOUSEMOVE:
        Guarded([&] { self->LB_textMouseMove(x, y); });
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        Guarded([&] { self->LB_textMouseUp(); });
        break;
    }
    return result;
}
