// The values this computer gives the placeholders (src/platform/PlaceholderValues).
#include "platform/PlaceholderValues.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PlaceholderValues, TheJapaneseEraOfTodayAndTheErasWindowsKeeps)
{
    const std::vector<ostrel::Era> eras = ostrel::win::JapaneseEras();
    ASSERT_FALSE(eras.empty());
    // May 1, 2019 is the first day of 令和, so an era must count from its very start, with year 1
    // written as 元.
    EXPECT_EQ(ostrel::JapaneseEraDate(2019, 5, 1, eras), u"令和元年5月1日");
    EXPECT_EQ(ostrel::win::SystemPlaceholderValues().wareki().substr(0, 2), u"令和");
}
