#include "platform/CategoryGrid.h"

#include "platform/App.h"
#include "platform/Messages.h"

#include <algorithm>
#include <string>
#include <utility>

namespace ostrel::win {

namespace {
constexpr int kIndicatorWidth = 12;  // at 96 DPI
constexpr int kTriangleSize = 4;     // at 96 DPI
// The current row's indicator cell also holds a mark as text, for whoever reads the cells.
constexpr wchar_t kCurrentRowMark[] = L"\u25B6";
constexpr UINT kSelectedAndFocused = LVIS_SELECTED | LVIS_FOCUSED;

void InsertColumn(HWND grid, int index, const wchar_t* title, int width)
{
    LVCOLUMNW col{};
    col.mask = LVCF_WIDTH | LVCF_TEXT;
    col.pszText = const_cast<wchar_t*>(title);
    col.cx = width;
    ListView_InsertColumn(grid, index, &col);
}
}  // namespace

HWND CategoryGrid::Create(HWND parent, int id, UINT dpi, Events events)
{
    events_ = std::move(events);
    dpi_ = dpi;
    hwnd_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LVS_REPORT |
                                  LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_NOSORTHEADER,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              ::GetModuleHandleW(nullptr), nullptr);
    ListView_SetExtendedListViewStyle(hwnd_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    InsertColumn(hwnd_, 0, L"", S(kIndicatorWidth));
    // The name column's width comes with FitNameColumn, once the grid has its size.
    InsertColumn(hwnd_, 1, L"bunrui", 0);
    ::SetWindowSubclass(hwnd_, GridProc, 1, reinterpret_cast<DWORD_PTR>(this));
    return hwnd_;
}

int CategoryGrid::S(int value96) const
{
    return Scale(value96, dpi_);
}

void CategoryGrid::SetDpi(UINT dpi)
{
    dpi_ = dpi;
    ListView_SetColumnWidth(hwnd_, 0, S(kIndicatorWidth));
}

void CategoryGrid::FitNameColumn()
{
    RECT rc;
    ::GetClientRect(hwnd_, &rc);
    ListView_SetColumnWidth(hwnd_, 1, std::max(0, static_cast<int>(rc.right) - S(kIndicatorWidth)));
}

void CategoryGrid::Show(const ostrel::CategoryTable* table)
{
    table_ = table;
    filling_ = true;
    ::SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(hwnd_);
    if (table_) {
        for (size_t i = 0; i < table_->Count(); ++i) {
            std::wstring name = ToW(table_->Name(i));
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = const_cast<wchar_t*>(L"");
            ListView_InsertItem(hwnd_, &item);
            ListView_SetItemText(hwnd_, static_cast<int>(i), 1, name.data());
        }
        if (!table_->IsEmpty()) {
            int row = static_cast<int>(table_->Cursor());
            ListView_SetItemState(hwnd_, row, kSelectedAndFocused, kSelectedAndFocused);
            SetMark(row, true);
            ListView_EnsureVisible(hwnd_, row, FALSE);
        }
    }
    ::SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(hwnd_, nullptr, TRUE);
    filling_ = false;
}

void CategoryGrid::SetMark(int row, bool on)
{
    ListView_SetItemText(hwnd_, row, 0, const_cast<wchar_t*>(on ? kCurrentRowMark : L""));
}

// A row the user made current is reported; the mark follows the table's cursor, which the
// handler moved. The rows stay as they are.
void CategoryGrid::RowChanged(int row)
{
    if (!table_ || row < 0 || static_cast<size_t>(row) >= table_->Count()) return;
    const int old = static_cast<int>(table_->Cursor());
    if (events_.rowChanged) events_.rowChanged(static_cast<size_t>(row));
    const int now = static_cast<int>(table_->Cursor());
    if (old != now) SetMark(old, false);
    SetMark(now, true);
}

// The grid always has a current row while it has rows, as the table does.
void CategoryGrid::ReselectCurrentRow()
{
    if (table_ && !table_->IsEmpty() && ListView_GetNextItem(hwnd_, -1, LVNI_SELECTED) < 0)
        ListView_SetItemState(hwnd_, static_cast<int>(table_->Cursor()), kSelectedAndFocused, kSelectedAndFocused);
}

LRESULT CategoryGrid::OnNotify(const NMHDR& nm)
{
    if (nm.hwndFrom != hwnd_ || filling_) return 0;
    switch (nm.code) {
        case LVN_ITEMCHANGED: {
            const auto& ch = reinterpret_cast<const NMLISTVIEW&>(nm);
            const bool stateChanged = (ch.uChanged & LVIF_STATE) != 0;
            if (stateChanged && (ch.uNewState & LVIS_SELECTED) && !(ch.uOldState & LVIS_SELECTED))
                RowChanged(ch.iItem);
            else if (stateChanged && (ch.uOldState & LVIS_SELECTED) && !(ch.uNewState & LVIS_SELECTED))
                // Checked once the list view's change is over: a click on another row takes the
                // selection from this row before it gives it to the new one.
                ::PostMessageW(::GetParent(hwnd_), WM_RESELECT_GRID_ROW, 0, 0);
            return 0;
        }
        case NM_CUSTOMDRAW:
            return DrawIndicator(reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(nm)));
        case NM_CLICK: {
            // A cell click: the left button released over a name cell, not the indicator column.
            const int row = NameCellAt(reinterpret_cast<const NMITEMACTIVATE&>(nm).ptAction);
            if (row >= 0) CellClicked(row);
            return 0;
        }
    }
    return 0;
}

int CategoryGrid::NameCellAt(POINT pt) const
{
    LVHITTESTINFO hit{};
    hit.pt = pt;
    ListView_SubItemHitTest(hwnd_, &hit);
    return hit.iItem >= 0 && hit.iSubItem >= 1 && (hit.flags & LVHT_ONITEM) ? hit.iItem : -1;
}

void CategoryGrid::CellClicked(int row)
{
    pressClicked_ = true;
    RowChanged(row);
    if (events_.cellClicked) events_.cellClicked();
}

// A press that moves a few pixels before its release makes the list view start a drag of its own
// (LVN_BEGINDRAG) instead of a click, and the release then comes here as a plain button-up. A
// release over the name cell the press went down on is the click the user meant.
LRESULT CALLBACK CategoryGrid::GridProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    auto* self = reinterpret_cast<CategoryGrid*>(ref);
    const POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    switch (msg) {
        case WM_LBUTTONDOWN:
            // Noted before the list view handles the press: its click may be reported from inside.
            self->pressRow_ = self->NameCellAt(pt);
            self->pressClicked_ = false;
            break;
        case WM_LBUTTONUP: {
            const LRESULT result = ::DefSubclassProc(hwnd, msg, wp, lp);
            if (!self->pressClicked_ && self->pressRow_ >= 0 && self->NameCellAt(pt) == self->pressRow_)
                Guarded([&] { self->CellClicked(self->pressRow_); });
            self->pressClicked_ = true;
            return result;
        }
        case WM_CHAR:
        case WM_IME_CHAR:  // a character the IME committed, which the control may read itself
            if (self->events_.typed && IsTypedForSearch(wp)) {
                Guarded([&] { self->events_.typed(static_cast<wchar_t>(wp)); });
                return 0;
            }
            break;
        case WM_MOUSEWHEEL:
            // The wheel moves the current row, a row a notch, as the arrow keys do; the rows
            // scroll only as far as it needs to stay in sight.
            self->wheel_ += GET_WHEEL_DELTA_WPARAM(wp);
            if (const int notches = self->wheel_ / WHEEL_DELTA) {
                self->wheel_ -= notches * WHEEL_DELTA;
                Guarded([&] { self->MoveCurrentRow(-notches); });
            }
            return 0;
        case WM_VSCROLL:
            return self->Scrolled(LOWORD(wp), wp, lp);
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(hwnd, GridProc, 1);
            break;
    }
    return ::DefSubclassProc(hwnd, msg, wp, lp);
}

int CategoryGrid::CurrentRow() const
{
    return table_ && !table_->IsEmpty() ? static_cast<int>(table_->Cursor()) : -1;
}

// Makes row current as the user's own choice of it (clamped to the rows), and brings it in sight.
void CategoryGrid::MakeCurrent(int row)
{
    const int count = ListView_GetItemCount(hwnd_);
    if (CurrentRow() < 0 || count == 0) return;
    row = std::clamp(row, 0, count - 1);
    ListView_SetItemState(hwnd_, row, kSelectedAndFocused, kSelectedAndFocused);
    ListView_EnsureVisible(hwnd_, row, FALSE);
}

void CategoryGrid::MoveCurrentRow(int by)
{
    if (CurrentRow() >= 0) MakeCurrent(CurrentRow() + by);
}

// The scroll bar moves the current row as the keys do: an arrow a row, the track a page, the ends
// to the first or last row. Dragging the thumb scrolls, and the current row then follows into the
// rows in sight.
LRESULT CategoryGrid::Scrolled(int code, WPARAM wp, LPARAM lp)
{
    const int page = std::max(1, ListView_GetCountPerPage(hwnd_));
    Guarded([&] {
        switch (code) {
            case SB_LINEUP:
                return MoveCurrentRow(-1);
            case SB_LINEDOWN:
                return MoveCurrentRow(1);
            case SB_PAGEUP:
                return MoveCurrentRow(-page);
            case SB_PAGEDOWN:
                return MoveCurrentRow(page);
            case SB_TOP:
                return MakeCurrent(0);
            case SB_BOTTOM:
                return MakeCurrent(ListView_GetItemCount(hwnd_) - 1);
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
            case SB_ENDSCROLL: {
                ::DefSubclassProc(hwnd_, WM_VSCROLL, wp, lp);
                const int top = ListView_GetTopIndex(hwnd_), row = CurrentRow();
                if (row >= 0 && (row < top || row >= top + page)) MakeCurrent(row < top ? top : top + page - 1);
                return;
            }
        }
    });
    return 0;
}

// The indicator column: a small triangle in the current row, like a data grid's, in the colour
// of text on the column's button face (white in a dark high-contrast theme).
LRESULT CategoryGrid::DrawIndicator(NMLVCUSTOMDRAW& cd)
{
    switch (cd.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            return CDRF_NOTIFYSUBITEMDRAW;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            if (cd.iSubItem != 0) return CDRF_DODEFAULT;
            RECT rc{};
            ListView_GetSubItemRect(hwnd_, static_cast<int>(cd.nmcd.dwItemSpec), 0, LVIR_BOUNDS, &rc);
            rc.right = rc.left + ListView_GetColumnWidth(hwnd_, 0);
            ::FillRect(cd.nmcd.hdc, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
            if (table_ && !table_->IsEmpty() && cd.nmcd.dwItemSpec == table_->Cursor()) {
                int h = S(kTriangleSize), cx = (rc.left + rc.right) / 2 - h / 2, cy = (rc.top + rc.bottom) / 2;
                POINT tri[3] = {{cx, cy - h}, {cx + h, cy}, {cx, cy + h}};
                SelectGuard brush(cd.nmcd.hdc, ::GetSysColorBrush(COLOR_BTNTEXT));
                SelectGuard pen(cd.nmcd.hdc, ::GetStockObject(DC_PEN));
                ::SetDCPenColor(cd.nmcd.hdc, ::GetSysColor(COLOR_BTNTEXT));
                ::Polygon(cd.nmcd.hdc, tri, 3);
            }
            return CDRF_SKIPDEFAULT;
        }
    }
    return CDRF_DODEFAULT;
}

}  // namespace ostrel::win
