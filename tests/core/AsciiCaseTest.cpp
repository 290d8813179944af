#include "core/AsciiCase.h"

#include <gtest/gtest.h>

#include <iterator>

using ostrel::EqualsIgnoringAsciiCase;

TEST(EqualsIgnoringAsciiCase, OnlyTheAsciiLettersMeetTheirOtherCase)
{
    struct Case {
        std::u16string_view a, b;
        bool equal;
    } cases[] = {
        {u"PuTTY", u"putty", true},
        {u"EXCEL7", u"excel7", true},
        {u"", u"", true},
        {u"mintty", u"mintt", false},
        {u"mintty", u"minttyX", false},
        // The signs beside the letters (0x40 '@' and 0x60 '`', 0x5B '[' and 0x7B '{') differ by the
        // same bit as a letter's cases: a fold by that bit alone would take them for one.
        {u"@", u"`", false},
        {u"[", u"{", false},
        // Letters beyond ASCII keep their case: full-width, Latin-1, Greek.
        {u"Ａ", u"ａ", false},
        {u"É", u"é", false},
        {u"Σ", u"σ", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(EqualsIgnoringAsciiCase(cases[i].a, cases[i].b), cases[i].equal);
        EXPECT_EQ(EqualsIgnoringAsciiCase(cases[i].b, cases[i].a), cases[i].equal);
    }
    static_assert(EqualsIgnoringAsciiCase(u"ConsoleWindowClass", u"consolewindowclass"));
}
