/*
 * Checks ScaleDpi, which computes value * to / from rounded to the nearest integer, first against
 * a table of single results and then by scaling there and back. The round trips feed one call's
 * result into a second with the two DPIs swapped, so they show how rounding errors carry over. A
 * fixed list of window sizes pins exact results, and a sweep over pairs of DPIs bounds the error.
 */
#include "core/Dpi.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

using ostrel::ScaleDpi;

TEST(ScaleDpi, RoundsAsMulDivDoesHalvesAwayFromZero)
{
    // A result of -1 is ambiguous: it answers a zero divisor or an overflow, but is also the
    // proper result for -1 from 144 to 96.
    struct Case {
        int value;
        unsigned to, from;
        int scaled;
    } cases[] = {
        {48, 96, 96, 48},
        {48, 144, 96, 72},
        {7, 144, 96, 11},     // 10.5
        {-7, 144, 96, -11},   // -10.5
        {15, 144, 96, 23},    // 22.5
        {-15, 144, 96, -23},  // -22.5
        {1, 144, 96, 2},      // 1.5
        {-1, 144, 96, -2},    // -1.5
        {7, 120, 96, 9},      // 8.75
        {2, 120, 96, 3},      // 2.5
        {-2, 120, 96, -3},    // -2.5
        {5, 120, 96, 6},      // 6.25
        {-5, 120, 96, -6},    // -6.25
        {3, 96, 192, 2},      // 1.5
        {-3, 96, 192, -2},    // -1.5
        {650, 96, 144, 433},  // 433.33
        {433, 144, 96, 650},  // 649.5
        {1, 96, 144, 1},      // 0.67
        {-1, 96, 144, -1},    // -0.67
        {0, 144, 96, 0},
        {200, 192, 96, 400},
        {400, 96, 192, 200},
        {10, 96, 120, 8},
        {1, 1, 3, 0},      // thirds have no halves: 0.33
        {2, 1, 3, 1},      // 0.67
        {-2, 1, 3, -1},    // -0.67
        {48, 144, 0, -1},  // MulDiv's answer to a divisor of 0
        {0, 144, 0, -1},
        {INT_MAX, 192, 96, -1},               // beyond an int
        {INT_MIN / 2, 192, 96, -1},           // INT_MIN itself, as MulDiv
        {INT_MAX, 96, 192, INT_MAX / 2 + 1},  // the product in 64 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleDpi(c.value, c.to, c.from), c.scaled) << c.value << " at " << c.to << " from " << c.from;
    EXPECT_EQ(ScaleDpi(7, 144), 11) << "from 96 unless told";
}

TEST(ScaleDpi, RoundTripsOfAWindowSize)
{
    // The outer size of a window at one DPI, moved to a monitor of another and back.
    struct Case {
        const char* what;
        int width, height;
        unsigned at, via;
        int backWidth, backHeight;
    } cases[] = {
        {"144 to 96 to 144: 433.3x233.3, 649.5x349.5", 650, 350, 144, 96, 650, 350},
        {"96 to 144 to 96: 975x525", 650, 350, 96, 144, 650, 350},
        {"192 to 120 to 192: 508.1x273.8, 812.8x438.4", 813, 438, 192, 120, 813, 438},
        {"144 to 96 to 144: 145 is 96.7 at 96, and 97 is 145.5 at 144", 651, 145, 144, 96, 651, 146},
        {"192 to 96 to 192: an odd size comes back even", 817, 489, 192, 96, 818, 490},
        {"96 to 192 to 96", 817, 489, 96, 192, 817, 489},
        {"120 to 192 to 120", 301, 199, 120, 192, 301, 199},
    };
    for (const auto& c : cases) {
        // The inner call goes to the other DPI, the outer one returns. For 817 from 192 via 96:
        // 408.5 rounds to 409, which doubles to 818.
        EXPECT_EQ(ScaleDpi(ScaleDpi(c.width, c.via, c.at), c.at, c.via), c.backWidth) << c.what;
        EXPECT_EQ(ScaleDpi(ScaleDpi(c.height, c.via, c.at), c.at, c.via), c.backHeight) << c.what;
    }

    // What the header promises, for every pair of the usual DPIs.
    const unsigned dpis[] = {96, 120, 144, 192};
    for (const unsigned at : dpis)
        for (const unsigned via : dpis)
            for (int value = -400; value <= 4000; ++value) {
                // Names the value and the pair in a failure, which the assertions below don't do
                // themselves.
                SCOPED_TRACE(testing::Message() << value << " at " << at << " via " << via);
                if (at == via) {
                    ASSERT_EQ(ScaleDpi(value, at, at), value) << "the same DPI";
                }
                const int back = ScaleDpi(ScaleDpi(value, via, at), at, via);
                // Going up, the first rounding is off by at most half a unit, and the way back
                // shrinks that below a half, so the second rounding restores the value. Going
                // down, the way back enlarges it: at 192 via 96 half a unit becomes a whole one.
                if (via >= at) {
                    ASSERT_EQ(back, value) << "up and back down";
                } else {
                    ASSERT_LE(std::abs(back - value), 1) << "down and back up";
                }
            }
}
