/*
 * Checks where the palette opens: with its top-left corner at the cursor, or shifted by the least
 * amount that brings it onto the work area. Each case gives the cursor, the window size and the
 * work area, and compares the resulting corner. Horizontal and vertical positions are settled
 * independently of each other.
 */
#include "core/Placement.h"

#include <gtest/gtest.h>

using ostrel::Area;
using ostrel::PlacePalette;
using ostrel::Point;
using ostrel::Size;

TEST(PlacePalette, AtTheCursorOrMovedJustOntoTheWorkArea)
{
    const Size palette{400, 300};
    // An Area is left, top, right, bottom in screen coordinates, not a width and height.
    const Area bottomBar{0, 0, 1280, 760};  // 1280x800 with a 40-pixel taskbar at the bottom
    const Area leftBar{40, 0, 1280, 800};
    const Area topBar{0, 40, 1280, 800};
    const Area leftMonitor{-1920, 0, 0, 1040};   // left of the primary one
    const Area upperMonitor{0, -1040, 1920, 0};  // above it
    // The furthest corner is the right or bottom edge minus the size: 1280 - 400 = 880 and 760 -
    // 300 = 460, so a cursor at 881 moves back by one. If the window is too large, the left and
    // top edges win: 1280 - 1500 = -220 becomes 0. The same sums hold below zero, as in 0 - 400 =
    // -400, so negative positions must not be raised to 0.
    struct Case {
        const char* what;
        Point cursor;
        Size window;
        Area work;
        Point placed;
    } cases[] = {
        {"middle of the screen: exactly at the cursor", {600, 400}, palette, bottomBar, {600, 400}},
        {"just fits at the cursor", {880, 460}, palette, bottomBar, {880, 460}},
        {"one pixel too far right", {881, 400}, palette, bottomBar, {880, 400}},
        {"bottom-right corner, over the taskbar", {1279, 799}, palette, bottomBar, {880, 460}},
        {"near the bottom: up only", {100, 700}, palette, bottomBar, {100, 460}},
        {"taskbar on the left, cursor over it: right onto the work area", {10, 300}, palette, leftBar, {40, 300}},
        {"taskbar on the left, cursor beside it", {41, 300}, palette, leftBar, {41, 300}},
        {"taskbar at the top, cursor over it: down onto the work area", {500, 10}, palette, topBar, {500, 40}},
        {"taskbar at the top, top-right corner", {1279, 0}, palette, topBar, {880, 40}},
        {"monitor at negative coordinates: at the cursor", {-1900, 20}, palette, leftMonitor, {-1900, 20}},
        {"monitor at negative coordinates: its bottom-right corner", {-1, 1039}, palette, leftMonitor, {-400, 740}},
        {"monitor above: its bottom-right corner", {1919, -1}, palette, upperMonitor, {1520, -300}},
        {"monitor above: its top-left corner", {0, -1040}, palette, upperMonitor, {0, -1040}},
        {"wider than the work area: its left edge", {600, 400}, {1500, 300}, bottomBar, {0, 400}},
        {"taller than the work area: its top edge", {600, 400}, {400, 900}, bottomBar, {600, 0}},
        {"larger both ways: its top-left corner", {600, 400}, {1500, 900}, bottomBar, {0, 0}},
        {"larger both ways at negative coordinates", {-100, 900}, {2000, 1100}, leftMonitor, {-1920, 0}},
        {"as wide as the work area: its left edge", {600, 400}, {1280, 300}, bottomBar, {0, 400}},
        {"wider than a work area right of a left taskbar", {600, 400}, {1500, 300}, leftBar, {40, 400}},
    };
    for (const auto& c : cases) {
        const Point placed = PlacePalette(c.cursor, c.window, c.work);
        EXPECT_EQ(placed.x, c.placed.x) << c.what;
        EXPECT_EQ(placed.y, c.placed.y) << c.what;
    }
}
