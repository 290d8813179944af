#include "platform/Splitter.h"

#include <gtest/gtest.h>

using ostrel::win::SplitterWidthFor;

TEST(Splitter, WidthKeepsMinimumOnBothSidesAndSnapsShut)
{
    // parent 600 wide, bar 7, minimum 30: the left side ranges over 30..563, or 0.
    struct Case {
        int x, width;
    } cases[] = {
        {200, 200}, {30, 30}, {29, 0}, {0, 0}, {-10, 0}, {563, 563}, {564, 563}, {900, 563},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitterWidthFor(c.x, 600, 7, 30), c.width) << "x=" << c.x;
}
