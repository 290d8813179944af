#include "platform/SnippetListView.h"

#include "platform/App.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ostrel::win {

namespace {
// Where a menu asked for from the keyboard goes: this far into the selected item, at 96 DPI.
constexpr int kMenuOffset = 8;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Making and filling

SnippetListView::SnippetListView() = default;

SnippetListView::~SnippetListView()
{
    // The list box normally goes with its parent first; one that outlives the view gets its own
    // window procedure back, so that no message reaches the view after it is gone.
    if (hwnd_ && listBoxProc_) {
        if (!::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listBoxProc_)))
            ReportUnseen(L"giving the snippet list its window procedure back", ::GetLastError());
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    }
}

HWND SnippetListView::Create(HWND parent, int id, UINT dpi, Events events)
{
    events_ = std::move(events);
    hwnd_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS |
                                  LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return nullptr;
    layout_.Attach(hwnd_, dpi);
    tip_.Attach(hwnd_, dpi);
    // Wine: subclassed the classic way, the view in the list box's user data: SetWindowSubclass
    // keeps its data in a window property, which Wine fetches from its server for every message
    // (some 50 us each), and a fill sends the list a message or two per snippet.
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    listBoxProc_ =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
    // Without it the list answers for an item with its first character and reports nothing.
    if (!listBoxProc_) ReportUnseen(L"subclassing the snippet list", ::GetLastError());
    return hwnd_;
}

int SnippetListView::S(int value96) const
{
    return Scale(value96, layout_.Dpi());
}

void SnippetListView::SetFont(HFONT font)
{
    layout_.SetFont(font);
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void SnippetListView::SetCaptionFont(HFONT font)
{
    layout_.SetCaptionFont(font);
}

void SnippetListView::SetDpi(UINT dpi)
{
    layout_.SetDpi(dpi);
    tip_.SetDpi(dpi);
}

void SnippetListView::Clear()
{
    tip_.Reset();
    layout_.ForgetShownStarts();
    ::SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
    items_.snippets.clear();
    items_.source = nullptr;
    gesture_.Reset();
}

void SnippetListView::SetEmptyText(std::u16string text)
{
    if (text == emptyText_) return;
    emptyText_ = std::move(text);
    if (hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void SnippetListView::PaintEmptyText(HDC dc) const
{
    RECT rc{};
    ::GetClientRect(hwnd_, &rc);
    ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_WINDOW));
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(hwnd_, WM_GETFONT, 0, 0));
    const HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
    ::InflateRect(&rc, -S(8), -S(4));
    ::DrawTextW(dc, W(emptyText_), static_cast<int>(emptyText_.size()), &rc,
                DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (old) ::SelectObject(dc, old);
}

void SnippetListView::KeepHeights(const ostrel::SnippetSource& source)
{
    layout_.KeepHeights(source);
}

SnippetListView::Fill::Fill(SnippetListView& view, const ostrel::SnippetSource& source)
    : view_(view), batch_(std::make_unique<SnippetItemLayout::Batch>(view.layout_))
{
    // Emptied first: whatever happens later, nothing of what was shown before remains.
    view_.Clear();
    view_.items_.source = &source;
    batch_->FromTheTop();
}

SnippetListView::Fill::Fill(SnippetListView& view) : view_(view)
{
    if (!view_.items_.source) throw std::logic_error("no fill to go on with");
    batch_ = std::make_unique<SnippetItemLayout::Batch>(view_.layout_, SnippetItemLayout::Batch::Appending{});
}

// Once the list is painted again, its items are fitted to the width it has now: the scroll bar
// may have come or gone.
SnippetListView::Fill::~Fill()
{
    batch_.reset();
    view_.FitItemsToWidth();
}

void SnippetListView::Fill::Reserve(size_t count)
{
    // Room for every item at once (an item keeps a character or two, see Add), and the items
    // measured at the width they will have with all of them in the list.
    if (::SendMessageW(view_.hwnd_, LB_INITSTORAGE, count, static_cast<LPARAM>(count * 3 * sizeof(wchar_t))) ==
        LB_ERRSPACE)
        ReportUnseen(L"making room in the snippet list", ERROR_NOT_ENOUGH_MEMORY);
    view_.items_.snippets.reserve(view_.items_.snippets.size() + count);
    batch_->MeasureFor(count);
}

void SnippetListView::Fill::Add(size_t snippet)
{
    // The list box keeps only the first character, which its own search by a typed letter looks
    // at; every other reader of an item's text is given the snippet (ListProc).
    const std::u16string_view text = view_.items_.source->Text(snippet);
    wchar_t key[3]{};
    const size_t n = ostrel::WholeCharacters(text, 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), key);
    // The mapping first: the list box measures the item as it adds it.
    view_.items_.snippets.push_back(static_cast<uint32_t>(snippet));
    const LRESULT added = ::SendMessageW(view_.hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
    if (added < 0) {
        view_.items_.snippets.pop_back();
        throw std::bad_alloc();
    }
    batch_->Follow(static_cast<int>(added));
    addedHeight_ += static_cast<int>(::SendMessageW(view_.hwnd_, LB_GETITEMHEIGHT, added, 0));
}

bool SnippetListView::Fill::Screenful() const
{
    RECT client{};
    ::GetClientRect(view_.hwnd_, &client);
    return addedHeight_ >= client.bottom;
}

int SnippetListView::Count() const
{
    return items_.Count();
}

std::optional<std::u16string_view> SnippetListView::ItemText(int index) const
{
    if (!items_.Has(index)) return std::nullopt;
    return items_.Text(index);
}

std::u16string SnippetListView::ItemFilePath(int index) const
{
    if (!items_.Has(index)) return {};
    return items_.source->FilePath(Snippet(index));
}

int SnippetListView::Selected() const
{
    const LRESULT selected = ::SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
    return selected == LB_ERR || selected >= Count() ? -1 : static_cast<int>(selected);
}

void SnippetListView::Select(int index)
{
    ::SendMessageW(hwnd_, LB_SETCURSEL, index, 0);
}

// ---------------------------------------------------------------------------------------------
// Measuring and drawing (SnippetItemLayout)

bool SnippetListView::OnMeasureItem(MEASUREITEMSTRUCT& mis)
{
    if (!hwnd_ || mis.CtlID != static_cast<UINT>(::GetDlgCtrlID(hwnd_))) return false;
    // A failure leaves the list box's own item height: one line of its font.
    const int index = static_cast<int>(mis.itemID);
    UINT height = 0;
    if (Quietly(L"measuring", index, [&] { MeasureItem(index, height); }) && height) mis.itemHeight = height;
    return true;
}

bool SnippetListView::OnDrawItem(const DRAWITEMSTRUCT& dis)
{
    if (!hwnd_ || dis.hwndItem != hwnd_) return false;
    // A failure leaves the item drawn empty: its fill and separator come first.
    const int index = static_cast<int>(dis.itemID);
    const bool redrawn = dis.itemID != static_cast<UINT>(-1) && (dis.itemAction & (ODA_DRAWENTIRE | ODA_SELECT));
    if (redrawn)
        Quietly(L"drawing", index, [&] { DrawItem(dis.hDC, index, dis.rcItem, (dis.itemState & ODS_SELECTED) != 0); });
    // The item with the keyboard focus (the first place of an empty list) carries the dotted focus
    // rectangle while the list has the focus, so that a keyboard user sees where it is even with
    // nothing selected. It is drawn by inverting: a focus change alone inverts it again, a redrawn
    // item gets it anew. Hidden while the system hides focus cues (until a key is used).
    const bool focused = (dis.itemState & ODS_FOCUS) && !(dis.itemState & ODS_NOFOCUSRECT);
    if ((dis.itemAction & ODA_FOCUS) ? !(dis.itemState & ODS_NOFOCUSRECT) : (redrawn && focused)) {
        // Inside the item, above its separator.
        RECT rect = dis.rcItem;
        rect.bottom = std::max(rect.top, rect.bottom - 1);
        ::DrawFocusRect(dis.hDC, &rect);
    }
    return true;
}

void SnippetListView::MeasureItem(int index, UINT& height)
{
    if (const UINT measured = layout_.ItemHeight(index)) height = measured;
}

void SnippetListView::DrawItem(HDC dc, int index, const RECT& rect, bool selected)
{
    layout_.DrawItem(dc, index, rect, selected);
}

// Items are measured when they are added, at the width the list has then. When that width
// changes (the palette resized, the splitter moved, the scroll bar come or gone) or the font
// does (a change of DPI), every item is measured again, so that wrapped text is neither cut nor
// followed by a gap. Measuring again can bring or take the scroll bar, and with it change the
// width once more: a second round settles it.
void SnippetListView::FitItemsToWidth() noexcept
{
    if (fitting_ || !hwnd_) return;  // the round under way looks at the width again
    if (::SendMessageW(hwnd_, LB_GETCOUNT, 0, 0) <= 0) {
        // Nothing to measure (the palette being made, an empty category).
        layout_.SetMeasuredWidth(layout_.TextWidth());
        return;
    }
    fitting_ = true;
    for (int round = 0; round < 3 && layout_.TextWidth() != layout_.MeasuredWidth(); ++round)
        Quietly(L"measuring", -1, [&] { RemeasureItems(layout_.TextWidth()); });
    fitting_ = false;
}

void SnippetListView::RemeasureItems(int textWidth)
{
    tip_.Reset();  // the items move
    SnippetItemLayout::Batch batch(layout_, textWidth);
    const int count = static_cast<int>(::SendMessageW(hwnd_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (const UINT height = layout_.ItemHeight(i)) ::SendMessageW(hwnd_, LB_SETITEMHEIGHT, i, height);
        batch.Follow(i);
    }
}

int SnippetListView::ItemAt(int x, int y) const
{
    LRESULT hit = ::SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
    int i = static_cast<int>(LOWORD(hit));
    RECT item{};
    bool onItem = HIWORD(hit) == 0 &&
                  ::SendMessageW(hwnd_, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)) != LB_ERR &&
                  ::PtInRect(&item, POINT{x, y});
    return onItem ? i : -1;
}

// ---------------------------------------------------------------------------------------------
// The tooltip of a long snippet (SnippetTooltip)

// The tooltip's tool follows the pointer from item to item; it covers an item that cannot show its
// whole text, and nothing otherwise.
void SnippetListView::TrackTip(int x, int y)
{
    const int item = ItemAt(x, y);
    RECT rect{};
    if (item >= 0) ::SendMessageW(hwnd_, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&rect));
    if (tip_.StandsFor(item, rect)) return;
    tip_.StandFor(item, rect, ItemText(item) && !layout_.ShowsWholeText(item));
}

// ---------------------------------------------------------------------------------------------
// The drag gesture

void SnippetListView::Press(bool left, int x, int y)
{
    const int item = ItemAt(x, y);
    if (gesture_.Press(left, x, y, ItemText(item))) Select(item);
}

void SnippetListView::Move(int x, int y)
{
    // The gesture is over before the drag starts: the drag is modal, and a new press is needed for
    // the next one.
    if (gesture_.Move(x, y, layout_.Dpi()) && events_.dragStarted) events_.dragStarted(gesture_.Text());
}

void SnippetListView::Release()
{
    gesture_.Release();
}

// ---------------------------------------------------------------------------------------------
// The menu of an item

// WM_CONTEXTMENU of the list: from the mouse, the item under the pointer, with the menu at it;
// from the keyboard (at is -1, -1), the selected item, with the menu at its top left corner (or
// at the list's, when the item is scrolled out of sight). Nothing beside the items.
void SnippetListView::ContextMenu(LPARAM at)
{
    if (!events_.contextMenu) return;
    const POINT screen{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    POINT point{};  // in the list's client area
    int item;
    if (screen.x == -1 && screen.y == -1) {
        item = Selected();
        if (item < 0) return;
        RECT client{}, rect{};
        ::GetClientRect(hwnd_, &client);
        point = POINT{S(kMenuOffset), S(kMenuOffset)};
        if (::SendMessageW(hwnd_, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&rect)) != LB_ERR &&
            rect.top >= client.top && rect.top < client.bottom)
            point.y = rect.top + S(kMenuOffset);
    } else {
        point = screen;
        ::ScreenToClient(hwnd_, &point);
        item = ItemAt(point.x, point.y);
        if (item < 0) return;
    }
    ::ClientToScreen(hwnd_, &point);
    events_.contextMenu(item, point);
}

// ---------------------------------------------------------------------------------------------
// The subclass

// LB_GETTEXTLEN and LB_GETTEXT of an item, answered with the snippet: the text as the list box
// itself would answer if it held the whole text.
LRESULT SnippetListView::AnswerItemText(UINT msg, int index, wchar_t* buffer) const
{
    const std::u16string_view text = items_.Text(index);
    if (msg == LB_GETTEXT) {
        if (!buffer) return LB_ERR;
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = L'\0';
    }
    return static_cast<LRESULT>(text.size());
}

// The list stays a list box, subclassed for the texts of its items, Enter, the mouse gesture,
// the tooltip and its width. The list box goes with its parent's window, before the view.
LRESULT CALLBACK SnippetListView::ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* self = reinterpret_cast<SnippetListView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        const WNDPROC proc = self->listBoxProc_;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->layout_.Detach();
        self->tip_.Detach();
        return ::CallWindowProcW(proc, hwnd, msg, wp, lp);
    }
    // What the list box does not do itself.
    switch (msg) {
        case WM_PAINT:
            if (self->ShowsEmptyText()) {
                PAINTSTRUCT ps;
                if (HDC dc = ::BeginPaint(hwnd, &ps)) {
                    self->PaintEmptyText(dc);
                    ::EndPaint(hwnd, &ps);
                }
                return 0;
            }
            break;
        case WM_PRINTCLIENT:
            if (self->ShowsEmptyText()) {
                self->PaintEmptyText(reinterpret_cast<HDC>(wp));
                return 0;
            }
            break;
        case LB_GETTEXTLEN:
        case LB_GETTEXT:
            // An item's text, for the program and for outside readers (screen readers): the
            // snippet, which the list box does not hold.
            if (self->ItemText(static_cast<int>(wp)))
                return self->AnswerItemText(msg, static_cast<int>(wp), reinterpret_cast<wchar_t*>(lp));
            break;
        case WM_GETDLGCODE: {
            // Enter is the list's own (it inserts the selected snippet), not the dialog's default
            // button's; every other key goes where it went before.
            LRESULT code = ::CallWindowProcW(self->listBoxProc_, hwnd, msg, wp, lp);
            const auto* m = reinterpret_cast<const MSG*>(lp);
            if (m && (m->message == WM_KEYDOWN || m->message == WM_CHAR) && m->wParam == VK_RETURN)
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_KEYDOWN:
            if (wp == VK_RETURN) {
                // Only the press itself: the repeats of a held Enter are no new command.
                if (self->events_.enter && !IsRepeatedKeyDown(lp)) Guarded([&] { self->events_.enter(); });
                return 0;
            }
            break;
        case WM_CHAR:
        case WM_IME_CHAR:  // a character the IME committed, which the control may read itself
            // The character of Enter would otherwise look for an item starting with a line break.
            if (wp == L'\r') return 0;
            if (self->events_.typed && IsTypedForSearch(wp)) {
                Guarded([&] { self->events_.typed(static_cast<wchar_t>(wp)); });
                return 0;
            }
            break;
        case WM_CONTEXTMENU:
            // The list's own: the list box would hand it to the palette.
            Guarded([&] { self->ContextMenu(lp); });
            return 0;
        case WM_NOTIFY: {
            if (self->tip_.AsksText(*reinterpret_cast<const NMHDR*>(lp))) {
                const int item = self->tip_.Item();
                Quietly(L"the tooltip", item,
                        [&] { self->tip_.GiveText(*reinterpret_cast<NMTTDISPINFOW*>(lp), self->ItemText(item)); });
                return 0;
            }
            break;
        }
    }
    // The list box does its own selecting, scrolling and sizing first; the view then sees the
    // event.
    LRESULT result = ::CallWindowProcW(self->listBoxProc_, hwnd, msg, wp, lp);
    if (!self->hwnd_) return result;
    const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
    const Events& ev = self->events_;
    switch (msg) {
        case WM_SIZE:
            self->FitItemsToWidth();
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            const bool left = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
            Guarded([&] { ev.mouseDown ? ev.mouseDown(left, x, y) : self->Press(left, x, y); });
            break;
        }
        case WM_MOUSEMOVE:
            Quietly(L"the tooltip", -1, [&] { self->TrackTip(x, y); });
            Guarded([&] { ev.mouseMove ? ev.mouseMove(x, y) : self->Move(x, y); });
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            Guarded([&] { ev.mouseUp ? ev.mouseUp() : self->Release(); });
            break;
    }
    // The tooltip sees the mouse's messages after its tool has been moved for them (TrackTip).
    if (self->hwnd_ && (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST)) self->tip_.Relay(msg, wp, lp);
    return result;
}

}  // namespace ostrel::win
