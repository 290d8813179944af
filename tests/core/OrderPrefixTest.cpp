/*
 * Pins down which folder names lose a leading number: ASCII digits followed by one underscore,
 * space, full stop or hyphen.
 */
#include "core/OrderPrefix.h"

#include <gtest/gtest.h>

TEST(StripOrderPrefix, Table)
{
    struct Case {
        std::u16string folder, display;
    } cases[] = {
        {u"01_Mail", u"Mail"},
        {u"01 Mail", u"Mail"},
        {u"001.Work", u"Work"},
        {u"01. Mail", u" Mail"},
        {u"01__x", u"_x"},
        {u"1.2.3", u"2.3"},
        {u"2024-01 Report", u"01 Report"},
        {u"12-34_x", u"34_x"},
        {u"1-", u""},
        {u"01Mail", u"01Mail"},
        {u"123", u"123"},
        {u"_x", u"_x"},
        {u"a1_b", u"a1_b"},
        {u"\uFF10\uFF11_x", u"\uFF10\uFF11_x"},  // full-width digits are no digits here
        {u"1\u3000x", u"1\u3000x"},              // an ideographic space is no separator
        {u"", u""},
        {u"01_挨拶", u"挨拶"},
    };
    // Exactly one separator goes with the digits: "01__x" keeps its second underscore, and "1-"
    // leaves an empty name.
    for (const auto& c : cases) EXPECT_EQ(ostrel::StripOrderPrefix(c.folder), c.display);
}
