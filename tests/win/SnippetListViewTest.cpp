// The snippet list view over a real list box in a window of this process, with snippets made in
// memory: what its items show through the mapping, how tall they are, what outside readers get,
// and what it reports of the mouse and the keys.
#include "platform/SnippetListView.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using ostrel::SnippetList;
using ostrel::win::SnippetListView;

constexpr int kListId = 9;

// A parent that passes the list its measuring and drawing, as the palette does, and records what
// the list reports.
class ListHost final : public ostrel::win::Window {
public:
    explicit ListHost(std::vector<std::u16string> texts)
    {
        for (auto& t : texts) snippets.Add(std::move(t));
        ostrel::win::RegisterWindowClass({.name = L"OstrelTestListHost"});
        Create(0, L"OstrelTestListHost", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 600, nullptr, nullptr);
        SnippetListView::Events events;
        events.dragStarted = [this](const std::u16string& text) { drags.push_back(text); };
        events.enter = [this] { ++enters; };
        list.Create(Hwnd(), kListId, 96, std::move(events));
        ::SetWindowPos(list.Hwnd(), nullptr, 0, 0, 300, 500, SWP_NOZORDER);
        font_.reset(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
        list.SetFont(font_.get());
    }
    ~ListHost()
    {
        (void)font_.release();  // a stock object
        Destroy();
    }

    // The list shows exactly these snippets, in this order.
    void Show(const std::vector<size_t>& items)
    {
        SnippetListView::Fill fill(list, snippets);
        fill.Reserve(items.size());
        for (size_t i : items) fill.Add(i);
    }

    LRESULT TextLength(int item) const { return ::SendMessageW(list.Hwnd(), LB_GETTEXTLEN, item, 0); }
    std::wstring Text(int item) const
    {
        std::wstring text(static_cast<size_t>(std::max<LRESULT>(0, TextLength(item))) + 1, L'\0');
        text.resize(
            static_cast<size_t>(::SendMessageW(list.Hwnd(), LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()))));
        return text;
    }
    int Height(int item) const { return static_cast<int>(::SendMessageW(list.Hwnd(), LB_GETITEMHEIGHT, item, 0)); }
    RECT ItemRect(int item) const
    {
        RECT r{};
        ::SendMessageW(list.Hwnd(), LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    void Mouse(UINT msg, int x, int y) const
    {
        ::SendMessageW(list.Hwnd(), msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }

    SnippetList snippets;
    SnippetListView list;
    std::vector<std::u16string> drags;
    int enters = 0;

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        switch (msg) {
            case WM_MEASUREITEM:
                if (list.OnMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp))) return TRUE;
                break;
            case WM_DRAWITEM:
                if (list.OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) return TRUE;
                break;
        }
        return DefaultHandling(msg, wp, lp);
    }

    ostrel::win::UniqueFont font_;
};

std::u16string Long(int lines)
{
    std::u16string text;
    for (int i = 1; i <= lines; ++i)
        text += u"line " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"\r\n";
    return text + u"end";
}

}  // namespace

TEST(SnippetListView, EachItemShowsTheSnippetItIsMappedToAndAnswersWithItsWholeText)
{
    ListHost host({u"zero", u"one\r\ntwo", u"二 つ目", Long(80)});
    host.Show({2, 0, 3});

    EXPECT_EQ(host.list.Count(), 3);
    EXPECT_EQ(host.list.Snippet(0), 2u);
    EXPECT_EQ(host.Text(0), L"二 つ目");
    EXPECT_EQ(host.Text(1), L"zero");
    EXPECT_EQ(host.Text(2), ostrel::win::ToW(Long(80)));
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

TEST(SnippetListView, ItemsAreAsTallAsTheirWrappedTextUpToTheTallestAListBoxAllows)
{
    ListHost host({u"one line", u"first\r\nsecond", Long(80)});
    host.Show({0, 1, 2});
    const int one = host.Height(0), two = host.Height(1);
    // A line and 4 pixels above and below it; a second line adds one line height.
    EXPECT_EQ(two - one, one - 8);
    // Windows allows 255 pixels at most; Wine keeps any height: the view asks for no more.
    EXPECT_EQ(host.Height(2), 255);
}

// Kept heights are seen by changing the snippets behind them: a list that measures nothing keeps
// showing the old heights.
TEST(SnippetListView, KeptHeightsShowTheSnippetsAgainWithoutMeasuringAtTheWidthTheyWereMeasuredAt)
{
    const std::u16string wraps = u"a line of words long enough to wrap at the narrower of the two widths";
    ListHost host({u"one line", wraps});
    host.list.KeepHeights(host.snippets);
    host.Show({0, 1});
    const int one = host.Height(0), wide = host.Height(1);
    auto grow = [&] {
        host.snippets.Clear();
        host.snippets.Add(std::u16string_view(u"one\r\ntwo\r\nthree"));
        host.snippets.Add(wraps);
    };

    // Another source shown in between, long enough for the scroll bar, does not disturb them.
    SnippetList many;
    for (int i = 0; i < 200; ++i) many.Add(std::u16string_view(u"item"));
    {
        SnippetListView::Fill fill(host.list, many);
        fill.Reserve(200);
        for (size_t i = 0; i < 200; ++i) fill.Add(i);
    }
    grow();
    host.Show({0, 1});
    EXPECT_EQ(host.Height(0), one);
    // Told that its snippets changed, the list measures them.
    host.list.KeepHeights(host.snippets);
    host.Show({0, 1});
    const int three = host.Height(0);
    EXPECT_GT(three, one);

    // A narrower list measures again, and keeps the heights at the new width.
    ::SetWindowPos(host.list.Hwnd(), nullptr, 0, 0, 120, 500, SWP_NOZORDER);
    const int narrow = host.Height(1);
    EXPECT_GT(narrow, wide);
    host.Show({1, 0});
    EXPECT_EQ(host.Height(0), narrow);
    EXPECT_EQ(host.Height(1), three);
    ::SetWindowPos(host.list.Hwnd(), nullptr, 0, 0, 300, 500, SWP_NOZORDER);
    EXPECT_EQ(host.Height(0), wide);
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
    ListHost host({u"zero", Long(80), u"two"});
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
    EXPECT_EQ(host.drags[0], Long(80));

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
