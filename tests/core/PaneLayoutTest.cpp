/*
 * Checks how a client area is split into a tool bar row across the top and a grid, a splitter and
 * a list side by side below it. Each case gives the client size, the wanted grid width and the
 * DPI, and compares all four boxes. A second set of checks ties the boxes to each other.
 */
#include "core/PaneLayout.h"

#include <gtest/gtest.h>

using ostrel::LayOutPanes;
using ostrel::PaneBox;
using ostrel::Panes;

TEST(LayOutPanes, ToolBarRowOnTopGridSplitterAndListBelow)
{
    // Row and splitter are 48 and 7 pixels at 96 DPI, scaled and rounded to the nearest pixel: 7 *
    // 144 / 96 = 10.5 gives 11. The grid gets at most the width minus the splitter and never less
    // than 0, so a client 150 wide turns 200 into 143.
    struct Case {
        const char* what;
        struct {
            int width, height, grid;
            unsigned dpi;
        } client;
        // Each box is left, top, width, height. In a client 5 wide the list starts at 7, beyond
        // the edge, with width 0 and not -2.
        Panes panes;  // tool bar, grid, splitter, list
    } cases[] = {
        {"96 DPI", {640, 400, 200, 96}, {{0, 0, 640, 48}, {0, 48, 200, 352}, {200, 48, 7, 352}, {207, 48, 433, 352}}},
        {"144 DPI: a 72-pixel row, an 11-pixel splitter (10.5)",
         {960, 600, 300, 144},
         {{0, 0, 960, 72}, {0, 72, 300, 528}, {300, 72, 11, 528}, {311, 72, 649, 528}}},
        {"120 DPI: a 60-pixel row, a 9-pixel splitter (8.75)",
         {800, 500, 250, 120},
         {{0, 0, 800, 60}, {0, 60, 250, 440}, {250, 60, 9, 440}, {259, 60, 541, 440}}},
        {"the grid dragged to the right edge: the list is 0 wide",
         {640, 400, 633, 96},
         {{0, 0, 640, 48}, {0, 48, 633, 352}, {633, 48, 7, 352}, {640, 48, 0, 352}}},
        {"narrower than grid and splitter: the grid narrows, the splitter stays whole",
         {150, 400, 200, 96},
         {{0, 0, 150, 48}, {0, 48, 143, 352}, {143, 48, 7, 352}, {150, 48, 0, 352}}},
        {"narrower than the splitter: no grid, the splitter keeps its width",
         {5, 400, 200, 96},
         {{0, 0, 5, 48}, {0, 48, 0, 352}, {0, 48, 7, 352}, {7, 48, 0, 352}}},
        {"zero client", {0, 0, 200, 96}, {{0, 0, 0, 48}, {0, 48, 0, 0}, {0, 48, 7, 0}, {7, 48, 0, 0}}},
        {"zero client at 144 DPI", {0, 0, 300, 144}, {{0, 0, 0, 72}, {0, 72, 0, 0}, {0, 72, 11, 0}, {11, 72, 0, 0}}},
        {"shorter than the row: the row keeps its height, the panes below are 0 high",
         {640, 30, 200, 96},
         {{0, 0, 640, 48}, {0, 48, 200, 0}, {200, 48, 7, 0}, {207, 48, 433, 0}}},
        {"exactly the row's height",
         {640, 48, 200, 96},
         {{0, 0, 640, 48}, {0, 48, 200, 0}, {200, 48, 7, 0}, {207, 48, 433, 0}}},
        {"a negative grid width counts as 0",
         {640, 400, -20, 96},
         {{0, 0, 640, 48}, {0, 48, 0, 352}, {0, 48, 7, 352}, {7, 48, 633, 352}}},
    };
    for (const auto& c : cases) {
        const Panes p = LayOutPanes(c.client.width, c.client.height, c.client.grid, c.client.dpi);
        EXPECT_EQ(p.toolBar, c.panes.toolBar) << c.what;
        EXPECT_EQ(p.grid, c.panes.grid) << c.what;
        EXPECT_EQ(p.splitter, c.panes.splitter) << c.what;
        EXPECT_EQ(p.list, c.panes.list) << c.what;
        // Neighbours touch, and the panes below start where the row ends.
        EXPECT_EQ(p.grid.left + p.grid.width, p.splitter.left) << c.what;
        EXPECT_EQ(p.splitter.left + p.splitter.width, p.list.left) << c.what;
        // Holds even where the row is taller than the client, so the panes then start below its
        // bottom edge.
        for (const PaneBox& below : {p.grid, p.splitter, p.list})
            EXPECT_EQ(below.top, p.toolBar.top + p.toolBar.height) << c.what;
    }
}
