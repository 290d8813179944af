/*
 * Checks that ReportText ends a message with a full stop only where its last character calls for
 * one.
 */
#include "core/Error.h"

#include <gtest/gtest.h>

using ostrel::ReportText;

TEST(ReportText, AddsFullStopOnlyAfterCharactersAboveIt)
{
    struct Case {
        std::u16string in, out;
    } cases[] = {
        {u"abc", u"abc."},   {u"abc.", u"abc."},
        {u"abc ", u"abc "},  {u"abc-", u"abc-"},  // '-' is below '.'
        {u"abc/", u"abc/."},                      // '/' is above '.'
        {u"", u""},          {u"クリップボードを開けません", u"クリップボードを開けません."},
    };
    // Empty input stays empty, having no last character to compare.
    for (const auto& c : cases) EXPECT_EQ(ReportText(c.in), c.out);
}
