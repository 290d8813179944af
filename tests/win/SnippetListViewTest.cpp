// The snippet list view over a real list box in a window of this process, with snippets made in
// memory: what its items show through the mapping, how a fill goes on, what outside readers get,
// and what it reports of the mouse and the keys.
#include "platform/SnippetListView.h"
#include "support/win/SnippetListHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ostrel::test::LongSnippet;
using ostrel::win::SnippetListView;
using ListHost = ostrel::test::SnippetListHost;
constexpr int kListId = ListHost::kListId;

}  // namespace

TEST(SnippetListView, EachItemShowsTheSnippetItIsMappedToAndAnswersWithItsWholeText)
{
    ListHost host({u"zero", u"one\r\ntwo", u"二 つ目", LongSnippet(80)});
    host.Show({2, 0, 3});

    EXPECT_EQ(host.list.Count(), 3);
    EXPECT_EQ(host.list.Snippet(0), 2u);
    EXPECT_EQ(host.Text(0), L"二 つ目");
    EXPECT_EQ(host.Text(1), L"zero");
    EXPECT_EQ(host.Text(2), ostrel::win::ToW(LongSnippet(80)));
    EXPECT_EQ(host.TextLength(3), LB_ERR);  // no fourth item, whatever the snippets hold

    // Shown again with another mapping, nothing of the first remains.
    host.Show({1});
    EXPECT_EQ(host.list.Count(), 1);
    EXPECT_EQ(host.Text(0), L"one\r\ntwo");
    EXPECT_EQ(host.TextLength(1), LB_ERR);

    // Cleared, no item answers, though the snippets are still there.
    host.list.Clear();
    EXPECT_EQ(::SendMessageW(host.list.Hwnd(), LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(host.TextLength(0), LB_ERR);
    EXPECT_FALSE(host.list.ItemText(0).has_value());
}

// A fill that goes on a step later: its items come after those on show, measured as they were.
TEST(SnippetListView, AFillGoesOnAfterTheItemsOnShowAndTellsWhenItFillsTheList)
{
    ListHost host({u"zero", u"one", u"two\r\nlines"});
    {
        SnippetListView::Fill fill(host.list, host.snippets);
        fill.Reserve(100);
        int added = 0;
        for (; !fill.Screenful(); ++added) fill.Add(0);
        // As many one-line items as it takes to reach the bottom.
        RECT client{};
        ::GetClientRect(host.list.Hwnd(), &client);
        EXPECT_EQ(added, (client.bottom + host.Height(0) - 1) / host.Height(0));
    }
    const int shown = host.list.Count();
    {
        SnippetListView::Fill more(host.list);
        more.Add(1);
        more.Add(2);
        EXPECT_FALSE(more.Screenful());
    }
    ASSERT_EQ(host.list.Count(), shown + 2);
    EXPECT_EQ(host.Text(0), L"zero");
    EXPECT_EQ(host.Text(shown), L"one");
    EXPECT_EQ(host.Text(shown + 1), L"two\r\nlines");
    EXPECT_EQ(host.Height(shown), host.Height(0));
    EXPECT_EQ(host.Height(shown + 1) - host.Height(shown), host.Height(0) - 8);
}

TEST(SnippetListView, APressAndAMovePastTheThresholdReportOneDragOfTheWholeSnippet)
{
    ListHost host({u"zero", LongSnippet(80), u"two"});
    host.Show({2, 1});
    const RECT second = host.ItemRect(1);
    const int x = 20, y = second.top + 10;

    // Within the threshold: the item is selected, nothing is dragged.
    host.Mouse(WM_LBUTTONDOWN, x, y);
    EXPECT_EQ(host.list.Selected(), 1);
    host.Mouse(WM_MOUSEMOVE, x + 5, y);
    EXPECT_TRUE(host.drags.empty());
    // Past it: one drag of the whole text of the snippet the item is mapped to, however little
    // of it the item shows; further moves start nothing until the next press.
    host.Mouse(WM_MOUSEMOVE, x + 6, y);
    host.Mouse(WM_MOUSEMOVE, x + 30, y);
    host.Mouse(WM_LBUTTONUP, x + 30, y);
    ASSERT_EQ(host.drags.size(), 1u);
    EXPECT_EQ(host.drags[0], LongSnippet(80));

    // Released before the threshold: no drag; a press below the items arms nothing.
    host.Mouse(WM_LBUTTONDOWN, x, 5);
    host.Mouse(WM_LBUTTONUP, x, 5);
    host.Mouse(WM_MOUSEMOVE, x + 30, 5);
    const RECT last = host.ItemRect(1);
    host.Mouse(WM_LBUTTONDOWN, x, last.bottom + 20);
    host.Mouse(WM_MOUSEMOVE, x + 30, last.bottom + 20);
    EXPECT_EQ(host.drags.size(), 1u);
}

TEST(SnippetListView, EnterIsTheListsOwnAndIsReported)
{
    ListHost host({u"zero", u"\r\nstarts with a line break"});
    host.Show({0, 1});
    host.list.Select(0);

    // The dialog manager asks before it turns Enter into the default button's command.
    MSG enter{host.list.Hwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(::SendMessageW(host.list.Hwnd(), WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
                DLGC_WANTMESSAGE);
    MSG tab{host.list.Hwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_FALSE(::SendMessageW(host.list.Hwnd(), WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab)) &
                 DLGC_WANTMESSAGE);

    ::SendMessageW(host.list.Hwnd(), WM_KEYDOWN, VK_RETURN, 1);
    // Its character does not look for an item starting with a line break.
    ::SendMessageW(host.list.Hwnd(), WM_CHAR, L'\r', 1);
    // The auto-repeats of a held Enter (the key was down before) are no new command.
    ::SendMessageW(host.list.Hwnd(), WM_KEYDOWN, VK_RETURN, 1 | (1 << 30));
    EXPECT_EQ(host.enters, 1);
    EXPECT_EQ(host.list.Selected(), 0);
}

// The dotted focus rectangle: on the item with the focus (an empty list's first place included)
// while the list has the focus, inverted away by the focus change that ends it, and left out
// while the system hides focus cues.
TEST(SnippetListView, TheFocusedItemCarriesTheFocusRectangle)
{
    ListHost host({u"zero"});
    host.Show({0});
    const RECT item{0, 0, 60, 20};
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, item.right, item.bottom);
    ::ReleaseDC(nullptr, screen);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    // The pixels along the item's top edge after a drawing on a white ground.
    auto topEdgeAfter = [&](UINT id, UINT action, UINT state) {
        ::PatBlt(dc, 0, 0, item.right, item.bottom, WHITENESS);
        DRAWITEMSTRUCT dis{ODT_LISTBOX, kListId, id, action, state, host.list.Hwnd(), dc, item, 0};
        host.list.OnDrawItem(dis);
        std::vector<COLORREF> edge;
        for (int x = 4; x < item.right - 4; ++x) edge.push_back(::GetPixel(dc, x, 0));
        return edge;
    };
    const UINT none = static_cast<UINT>(-1);
    struct Case {
        UINT id, action, state;
        bool dotted;
    } cases[] = {
        {none, ODA_FOCUS, ODS_FOCUS, true},    // an empty list gets the focus
        {0, ODA_FOCUS, ODS_FOCUS, true},       // an item gets it
        {0, ODA_FOCUS, 0, true},               // and loses it: inverted once more
        {0, ODA_DRAWENTIRE, ODS_FOCUS, true},  // a focused item redrawn
        {0, ODA_DRAWENTIRE | ODA_SELECT, ODS_SELECTED | ODS_FOCUS, true},
        {0, ODA_DRAWENTIRE, 0, false},                       // an item without the focus
        {0, ODA_FOCUS, ODS_FOCUS | ODS_NOFOCUSRECT, false},  // focus cues hidden
        {0, ODA_DRAWENTIRE, ODS_FOCUS | ODS_NOFOCUSRECT, false},
    };
    for (const Case& c : cases) {
        // Compared with the same drawing without the focus (for a focus change alone: nothing).
        const auto edge = topEdgeAfter(c.id, c.action, c.state);
        const auto plain = c.action == ODA_FOCUS ? std::vector<COLORREF>(edge.size(), RGB(255, 255, 255))
                                                 : topEdgeAfter(c.id, c.action, c.state & ~ODS_FOCUS);
        EXPECT_EQ(edge != plain, c.dotted) << c.id << " " << c.action << " " << c.state;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}
