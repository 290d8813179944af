// How much of a snippet the list lays out and shows (SnippetLayout): the start laid out, the start
// shown with an ellipsis, and the tooltip's text.
#include "core/SnippetLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ostrel;

namespace {

// A layout of fixed-width text: `columns` units a line, a line break starts a new line, every
// line 10 pixels high (an empty text takes no line). Records the longest text it was handed.
struct FixedLayout {
    size_t columns = 10;
    size_t longest = 0;
    int calls = 0;

    int Height(std::u16string_view text)
    {
        ++calls;
        longest = std::max(longest, text.size());
        if (text.empty()) return 0;
        int lines = 0;
        size_t column = 0;
        for (char16_t c : text) {
            if (c == u'\n') {
                ++lines;
                column = 0;
            } else if (++column > columns) {
                ++lines;
                column = 1;
            }
        }
        return 10 * (lines + 1);
    }
};

std::u16string Repeat(std::u16string_view piece, size_t times)
{
    std::u16string s;
    for (size_t i = 0; i < times; ++i) s += piece;
    return s;
}

}  // namespace

TEST(LayOutStart, ShortTextsAreLaidOutWholeAndLongOnesOnlyAsFarAsTheTallestItemNeeds)
{
    const int maxHeight = 50;  // five lines of ten units
    struct Case {
        const char* what;
        std::u16string text;
        PrefixLayout expected;
    } cases[] = {
        {"empty", u"", {0, 0, true}},
        {"one line", u"short", {5, 10, true}},
        {"exactly the most lines", Repeat(u"0123456789", 5), {50, 50, true}},
        {"one unit more", Repeat(u"0123456789", 5) + u"!", {51, 60, false}},
        {"more lines than fit, read in chunks", Repeat(u"line\n", 40), {64, 130, false}},
    };
    for (const auto& c : cases) {
        FixedLayout layout;
        const PrefixLayout got =
            LayOutStart(c.text, 16, 1000, maxHeight, [&](std::u16string_view t) { return layout.Height(t); });
        EXPECT_EQ(got.length, c.expected.length) << c.what;
        EXPECT_EQ(got.height, c.expected.height) << c.what;
        EXPECT_EQ(got.whole, c.expected.whole) << c.what;
    }
}

TEST(LayOutStart, AHugeTextCostsAFewTimesWhatTheItemShowsNotItsLength)
{
    const std::u16string huge(50'000'000 / 2, u'x');
    FixedLayout layout;
    const PrefixLayout got = LayOutStart(huge, 16, 100000, 50, [&](std::u16string_view t) { return layout.Height(t); });
    EXPECT_FALSE(got.whole);
    EXPECT_GT(got.height, 50);
    // Fifty units fill the item; the layouts grow by four, so none was handed more than 4 x 50.
    EXPECT_LE(layout.longest, 4u * 50u);
    EXPECT_LE(layout.calls, 4);

    // Text that never grows taller (as zero-width characters would) stops at the limit.
    FixedLayout flat{.columns = 1u << 30};
    const PrefixLayout capped = LayOutStart(huge, 16, 5000, 50, [&](std::u16string_view t) { return flat.Height(t); });
    EXPECT_FALSE(capped.whole);
    EXPECT_EQ(capped.height, 10);
    EXPECT_EQ(capped.length, 5000u);
    EXPECT_EQ(flat.longest, 5000u);
}

TEST(LayOutStart, NeverSplitsASurrogatePair)
{
    // "a" and then emoji (two units each): a start of 16 units would end inside a pair.
    std::u16string text = u"a";
    text += Repeat(u"\U0001F600", 40);
    std::vector<size_t> lengths;
    LayOutStart(text, 16, 1000, 1000, [&](std::u16string_view t) {
        lengths.push_back(t.size());
        return 10;
    });
    for (size_t n : lengths) EXPECT_EQ(n % 2, 1u) << n;
    EXPECT_EQ(lengths.back(), text.size());
}

TEST(EllipsizedStart, KeepsTheLongestStartThatFitsWithTheEllipsis)
{
    // Three lines of ten units.
    auto fitsThreeLines = [](std::u16string_view t) { return FixedLayout{}.Height(t) <= 30; };
    struct Case {
        const char* what;
        std::u16string text;
        std::u16string shown;
    } cases[] = {
        {"one long line", Repeat(u"abcdefghij", 10), Repeat(u"abcdefghij", 2) + u"abcdefghi\u2026"},
        {"lines", u"one\ntwo\nthree\nfour\nfive", u"one\ntwo\nthree\u2026"},
        {"blanks and line breaks before the cut go", u"one\ntwo\nthree   \r\n\r\nfour", u"one\ntwo\nthree\u2026"},
        {"nothing fits but the sign", u"\n\n\n\nx", u"\u2026"},
    };
    for (const auto& c : cases) EXPECT_EQ(EllipsizedStart(c.text, fitsThreeLines), c.shown) << c.what;

    // A pair at the cut is kept whole or left out whole.
    const std::u16string emoji = Repeat(u"\U0001F600", 20);
    const std::u16string shown = EllipsizedStart(emoji, [](std::u16string_view t) { return t.size() <= 10; });
    EXPECT_EQ(shown, Repeat(u"\U0001F600", 4) + u"\u2026");
}

TEST(TooltipText, TheWholeTextUpToTheLimitElseItsStartAndAnEllipsis)
{
    struct Case {
        std::u16string text;
        size_t limit;
        std::u16string tip;
    } cases[] = {
        {u"", 5, u""},
        {u"short", 5, u"short"},
        {u"longer\r\ntext", 5, u"long\u2026"},
        {u"ab\U0001F600cd", 4, u"ab\u2026"},  // the pair would be cut: it is left out
        {u"ab\U0001F600", 4, u"ab\U0001F600"},
        {u"abcdef", 1, u"\u2026"},
    };
    for (const auto& c : cases) EXPECT_EQ(TooltipText(c.text, c.limit), c.tip) << testing::PrintToString(c.limit);
}
