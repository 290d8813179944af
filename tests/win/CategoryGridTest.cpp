// The category grid over a real list view in a window of this process: what it shows of a
// table, which of the list view's changes it reports, and where a click counts as a cell click.
#include "platform/CategoryGrid.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "support/win/MessagePump.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using ostrel::CategoryTable;
using ostrel::test::DispatchPending;
using ostrel::win::CategoryGrid;

constexpr int kGridId = 7;
const std::wstring kMark = L"\u25B6";

// A parent that passes the grid its notifications, as the palette does, and a table whose cursor
// follows the reported row changes.
class GridHost final : public ostrel::win::Window {
public:
    explicit GridHost(std::initializer_list<const char16_t*> names)
        : GridHost(std::vector<std::u16string>(names.begin(), names.end()))
    {
    }
    explicit GridHost(const std::vector<std::u16string>& names)
    {
        for (const std::u16string& name : names) table.Append(name, u"C:\\" + name + u"\\");
        table.First();
        ostrel::win::RegisterWindowClass({.name = L"OstrelTestGridHost"});
        Create(0, L"OstrelTestGridHost", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, nullptr);
        grid.Create(Hwnd(), kGridId, 96,
                    {.rowChanged =
                         [this](size_t row) {
                             rowChanges.push_back(row);
                             table.MoveTo(row);
                         },
                     .cellClicked = [this] { ++cellClicks; },
                     .typed = {}});
        ::SetWindowPos(grid.Hwnd(), nullptr, 0, 0, 200, 200, SWP_NOZORDER);
        grid.FitNameColumn();
        grid.Show(&table);
    }
    ~GridHost() { Destroy(); }

    std::wstring Cell(int row, int column) const
    {
        wchar_t buf[64] = {};
        ListView_GetItemText(grid.Hwnd(), row, column, buf, 64);
        return buf;
    }
    std::vector<std::wstring> Column(int column) const
    {
        std::vector<std::wstring> cells;
        for (int i = 0; i < ListView_GetItemCount(grid.Hwnd()); ++i) cells.push_back(Cell(i, column));
        return cells;
    }
    int Selected() const { return ListView_GetNextItem(grid.Hwnd(), -1, LVNI_SELECTED); }

    // A left-button release at a point of the list view, as the list view reports it.
    void ClickAt(POINT pt)
    {
        NMITEMACTIVATE click{};
        click.hdr = {grid.Hwnd(), kGridId, static_cast<UINT>(NM_CLICK)};
        click.ptAction = pt;
        ::SendMessageW(Hwnd(), WM_NOTIFY, kGridId, reinterpret_cast<LPARAM>(&click));
    }

    // A press and a release of the left button at points of the list view.
    void PressAndRelease(POINT down, POINT up)
    {
        ::SendMessageW(grid.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        ::SendMessageW(grid.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
        DispatchPending();
    }

    CategoryTable table;
    CategoryGrid grid;
    std::vector<size_t> rowChanges;
    int cellClicks = 0;
    // Keeps NM_CLICK from the grid, as a list view that took a small move for the start of a
    // drag of its own sends none.
    bool listViewSendsNoClick = false;

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == WM_NOTIFY) {
            const auto& nm = *reinterpret_cast<const NMHDR*>(lp);
            if (listViewSendsNoClick && nm.code == static_cast<UINT>(NM_CLICK)) return 0;
            return grid.OnNotify(nm);
        }
        if (msg == ostrel::win::WM_RESELECT_GRID_ROW) {
            grid.ReselectCurrentRow();
            return 0;
        }
        return DefaultHandling(msg, wp, lp);
    }
};

POINT Center(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

TEST(CategoryGrid, MarksTheCurrentRowFollowsUserRowChangesAndKeepsARowSelected)
{
    GridHost host{u"a", u"b", u"c"};
    EXPECT_EQ(host.Column(1), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(host.Column(0), (std::vector<std::wstring>{kMark, L"", L""}));
    EXPECT_EQ(host.Selected(), 0);
    EXPECT_TRUE(host.rowChanges.empty()) << "the grid's own selection while filling is no user's change";

    // A key or a click selects another row.
    ListView_SetItemState(host.grid.Hwnd(), 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(host.rowChanges, std::vector<size_t>{2});
    EXPECT_EQ(host.table.Cursor(), 2u);
    EXPECT_EQ(host.Column(0), (std::vector<std::wstring>{L"", L"", kMark}));
    EXPECT_EQ(host.cellClicks, 0);

    // A click beside the rows takes the selection away; the current row gets it back.
    ListView_SetItemState(host.grid.Hwnd(), -1, 0, LVIS_SELECTED);
    DispatchPending();
    EXPECT_EQ(host.Selected(), 2);

    host.grid.Show(nullptr);
    EXPECT_EQ(ListView_GetItemCount(host.grid.Hwnd()), 0);
}

TEST(CategoryGrid, OnlyAReleaseOverANameIsACellClick)
{
    GridHost host{u"a", u"b"};
    RECT name1{}, name0{}, empty{};
    ListView_GetSubItemRect(host.grid.Hwnd(), 1, 1, LVIR_BOUNDS, &name1);
    ListView_GetSubItemRect(host.grid.Hwnd(), 0, 1, LVIR_BOUNDS, &name0);
    ::GetClientRect(host.grid.Hwnd(), &empty);
    const POINT indicator0{name0.left / 2, Center(name0).y};
    const POINT belowRows{Center(name1).x, empty.bottom - 2};

    host.ClickAt(indicator0);
    host.ClickAt(belowRows);
    EXPECT_EQ(host.cellClicks, 0);
    EXPECT_TRUE(host.rowChanges.empty());

    host.ClickAt(Center(name1));
    EXPECT_EQ(host.cellClicks, 1);
    EXPECT_EQ(host.rowChanges, std::vector<size_t>{1});
    EXPECT_EQ(host.table.Cursor(), 1u);
    EXPECT_EQ(host.Column(0), (std::vector<std::wstring>{L"", kMark}));
}

TEST(CategoryGrid, AReleaseInTheNameCellOfThePressIsOneCellClickWithOrWithoutTheListViewsClick)
{
    for (const bool noClick : {true, false}) {
        GridHost host{u"a", u"b"};
        host.listViewSendsNoClick = noClick;
        RECT name0{}, name1{};
        ListView_GetSubItemRect(host.grid.Hwnd(), 0, 1, LVIR_BOUNDS, &name0);
        ListView_GetSubItemRect(host.grid.Hwnd(), 1, 1, LVIR_BOUNDS, &name1);
        const POINT press = Center(name1);

        // Pressed and released a few pixels apart in the same name cell: one cell click.
        host.PressAndRelease(press, {press.x + 8, press.y + 1});
        EXPECT_EQ(host.cellClicks, 1) << "list view sends no click: " << noClick;
        EXPECT_EQ(host.table.Cursor(), 1u) << "list view sends no click: " << noClick;

        // Released over another row: no click of ours (what the list view makes of it is its own).
        if (noClick) {
            host.PressAndRelease(Center(name0), Center(name1));
            EXPECT_EQ(host.cellClicks, 1);
        }
    }
}

// The wheel and the scroll bar move the current row, as a data grid's do: a current row scrolled
// out of sight would be what Enter loads.
TEST(CategoryGrid, TheWheelAndTheScrollBarMoveTheCurrentRow)
{
    std::vector<std::u16string> names;
    for (int i = 0; i < 40; ++i) names.push_back(u"row " + std::u16string(1, char16_t(u'A' + i % 26)));
    GridHost host(names);
    const HWND grid = host.grid.Hwnd();
    auto wheel = [&](int delta) { ::SendMessageW(grid, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0); };
    auto scroll = [&](int code, int pos = 0) { ::SendMessageW(grid, WM_VSCROLL, MAKEWPARAM(code, pos), 0); };
    auto current = [&] { return static_cast<int>(host.table.Cursor()); };
    const int page = ListView_GetCountPerPage(grid);
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 30);

    wheel(-2 * WHEEL_DELTA);  // two notches towards the user: two rows down
    EXPECT_EQ(current(), 2);
    wheel(-WHEEL_DELTA / 2);  // half a notch (a high-resolution wheel) waits for the other half
    EXPECT_EQ(current(), 2);
    wheel(-WHEEL_DELTA / 2);
    EXPECT_EQ(current(), 3);
    wheel(WHEEL_DELTA);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(host.Selected(), 2);
    EXPECT_EQ(host.Column(0)[2], kMark);

    scroll(SB_LINEDOWN);
    EXPECT_EQ(current(), 3);
    scroll(SB_PAGEDOWN);
    EXPECT_EQ(current(), 3 + page);
    scroll(SB_BOTTOM);
    EXPECT_EQ(current(), 39);
    EXPECT_GE(39, ListView_GetTopIndex(grid)) << "the current row in sight";
    scroll(SB_LINEDOWN);  // at the end it stays
    EXPECT_EQ(current(), 39);
    scroll(SB_TOP);
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(ListView_GetTopIndex(grid), 0);

    // The thumb scrolls the rows (as the list view does it while the thumb is dragged); the
    // current row comes along into the rows in sight.
    RECT row{};
    ListView_GetItemRect(grid, 0, &row, LVIR_BOUNDS);
    ListView_Scroll(grid, 0, 20 * (row.bottom - row.top));
    scroll(SB_ENDSCROLL);
    const int top = ListView_GetTopIndex(grid);
    EXPECT_GT(top, 0);
    EXPECT_EQ(current(), top);
    EXPECT_TRUE(host.cellClicks == 0) << "moving the row loads nothing";
}
