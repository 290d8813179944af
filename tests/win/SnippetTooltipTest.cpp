// The tooltip of a long snippet over the list view's real list box: made only once an item that
// cannot show its whole text is under the pointer, its tool over that item alone, and the text it
// is given bounded.
#include "support/win/SnippetListHost.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ostrel::test::LongSnippet;
using ListHost = ostrel::test::SnippetListHost;

// The tooltip windows that window owns.
std::vector<HWND> TooltipsOf(HWND owner)
{
    struct Found {
        HWND owner;
        std::vector<HWND> tips;
    } found{owner, {}};
    ::EnumWindows(
        [](HWND w, LPARAM lp) {
            auto* f = reinterpret_cast<Found*>(lp);
            wchar_t name[64]{};
            ::GetClassNameW(w, name, 64);
            if (std::wstring(name) == TOOLTIPS_CLASSW && ::GetWindow(w, GW_OWNER) == f->owner) f->tips.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.tips;
}

bool Same(const RECT& a, const RECT& b)
{
    return ::EqualRect(&a, &b) != FALSE;
}

// The rectangle of the list that the tooltip's one tool covers.
RECT ToolRect(HWND tip, HWND list)
{
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = list;
    tool.uId = 1;
    ::SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
    return tool.rect;
}

}  // namespace

TEST(SnippetTooltip, CoversOnlyTheItemThatCannotShowItsWholeTextAndGivesItsTextBounded)
{
    const std::u16string huge = LongSnippet(300);  // some 2,400 units
    ListHost host({u"short", huge});
    host.Show({0, 1});
    const RECT shortItem = host.ItemRect(0), longItem = host.ItemRect(1);
    const HWND list = host.list.Hwnd();

    // Over an item that shows all of its text, no tooltip is made.
    host.Mouse(WM_MOUSEMOVE, 20, shortItem.top + 5);
    EXPECT_TRUE(TooltipsOf(host.Hwnd()).empty());

    // Over the long one, one tooltip whose tool covers that item.
    host.Mouse(WM_MOUSEMOVE, 20, longItem.top + 5);
    const auto tips = TooltipsOf(host.Hwnd());
    ASSERT_EQ(tips.size(), 1u);
    const HWND tip = tips[0];
    EXPECT_TRUE(Same(ToolRect(tip, list), longItem));

    // Its text: the snippet's first 999 units and an ellipsis.
    NMTTDISPINFOW info{};
    info.hdr = {tip, 0, TTN_GETDISPINFOW};
    EXPECT_EQ(::SendMessageW(list, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)), 0);
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_EQ(std::wstring(info.lpszText), ostrel::win::ToW(huge.substr(0, 999) + u"\u2026"));

    // Back over the short item, the tool covers nothing; the tooltip is kept for the next one.
    host.Mouse(WM_MOUSEMOVE, 20, shortItem.top + 5);
    EXPECT_TRUE(Same(ToolRect(tip, list), RECT{}));
    EXPECT_EQ(TooltipsOf(host.Hwnd()).size(), 1u);
}
