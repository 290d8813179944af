// The layout of the snippet list's items, seen through the list view over a real list box: how
// tall items are, and the heights kept from one fill to the next.
#include "platform/SnippetListView.h"
#include "support/win/SnippetListHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ostrel::SnippetList;
using ostrel::test::LongSnippet;
using ostrel::win::SnippetListView;
using ListHost = ostrel::test::SnippetListHost;

}  // namespace

TEST(SnippetItemLayout, ItemsAreAsTallAsTheirWrappedTextUpToTheTallestAListBoxAllows)
{
    ListHost host({u"one line", u"first\r\nsecond", LongSnippet(80)});
    host.Show({0, 1, 2});
    const int one = host.Height(0), two = host.Height(1);
    // A line and 4 pixels above and below it; a second line adds one line height.
    EXPECT_EQ(two - one, one - 8);
    // Windows allows 255 pixels at most; Wine keeps any height: the view asks for no more.
    EXPECT_EQ(host.Height(2), 255);
}

// Kept heights are seen by changing the snippets behind them: a list that measures nothing keeps
// showing the old heights.
TEST(SnippetItemLayout, KeptHeightsShowTheSnippetsAgainWithoutMeasuringAtTheWidthTheyWereMeasuredAt)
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
