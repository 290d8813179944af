#pragma once
// A report-mode list view that behaves like a data grid over a CategoryTable: an indicator column
// marking the table's current row, and a column of the "bunrui" names. It shows a table it does
// not own, and reports the user's row changes and cell clicks; the table's cursor is moved by
// whoever handles the row change.
#include "core/CategoryTable.h"
#include "platform/Win.h"

#include <commctrl.h>

#include <cstddef>
#include <functional>

namespace ostrel::win {

class CategoryGrid {
public:
    struct Events {
        // The user made another row current (click, keys, wheel, scroll bar). The handler is expected to move the
        // table's cursor there; the indicator then marks wherever the cursor is.
        std::function<void(size_t row)> rowChanged;
        // The left button was released over a name cell, after the row change it made.
        std::function<void()> cellClicked;
        // A character typed (or Ctrl+F, as 0x06) while the grid has the focus: for the search box,
        // not the list view's own search by a row's first letters. Unset, the list view has it.
        std::function<void(wchar_t ch)> typed;
    };

    CategoryGrid() = default;
    CategoryGrid(const CategoryGrid&) = delete;
    CategoryGrid& operator=(const CategoryGrid&) = delete;

    // Makes the list view as the child id of parent, at the parent's DPI. The list view goes with
    // its parent, which passes it messages until then: this object lives as long as the parent's
    // window.
    HWND Create(HWND parent, int id, UINT dpi, Events events);
    HWND Hwnd() const { return hwnd_; }

    // Fills the rows from table and selects its current row; null shows no rows. The grid reads
    // the table until the next Show: show null before the table is freed.
    void Show(const ostrel::CategoryTable* table);

    // The parent passes on the grid's WM_NOTIFY (anything else gives 0) and its
    // WM_RESELECT_GRID_ROW.
    LRESULT OnNotify(const NMHDR& nm);
    void ReselectCurrentRow();

    // The indicator column at a new DPI, and the name column fitted to the grid's width beside
    // it, so that no horizontal scroll bar appears for names that fit.
    void SetDpi(UINT dpi);
    UINT Dpi() const { return dpi_; }
    void FitNameColumn();

private:
    void RowChanged(int row);
    // The row of a name cell at pt (client coordinates), or -1.
    int NameCellAt(POINT pt) const;
    void CellClicked(int row);
    static LRESULT CALLBACK GridProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void SetMark(int row, bool on);
    int CurrentRow() const;
    void MakeCurrent(int row);
    void MoveCurrentRow(int by);
    LRESULT Scrolled(int code, WPARAM wp, LPARAM lp);
    LRESULT DrawIndicator(NMLVCUSTOMDRAW& cd);
    int S(int value96) const;

    HWND hwnd_ = nullptr;
    Events events_;
    const ostrel::CategoryTable* table_ = nullptr;
    UINT dpi_ = 96;
    bool filling_ = false;  // the grid's own changes while it fills are no user's row changes
    // The left button's press: the name cell's row it went down on, and whether its click has
    // been reported.
    int pressRow_ = -1;
    bool pressClicked_ = true;
    int wheel_ = 0;  // wheel turns short of a whole notch (high-resolution wheels)
};

}  // namespace ostrel::win
