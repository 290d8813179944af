/*
 * Cuts the client area from the top down, then divides the rest from left to right, with top
 * carrying the used height.
 */
#include "core/PaneLayout.h"

#include "core/Dpi.h"

#include <algorithm>

namespace ostrel {

namespace {

// A row across the whole width at top, which then moves down below it.
PaneBox TakeRow(int& top, int width, int height)
{
    const PaneBox row{0, top, width, height};
    top += height;
    return row;
}

}  // namespace

Panes LayOutPanes(int clientWidth, int clientHeight, int gridWidth, unsigned dpi)
{
    const int width = std::max(0, clientWidth);
    Panes panes{};
    int top = 0;
    panes.toolBar = TakeRow(top, width, ScaleDpi(kToolBarHeight96, dpi));

    const int below = std::max(0, clientHeight - top);
    const int splitter = ScaleDpi(kSplitterWidth96, dpi);
    // The inner max keeps std::clamp's upper bound at least 0, as it requires. Width 300, splitter
    // 7: gridWidth 400 becomes 293.
    const int grid = std::clamp(gridWidth, 0, std::max(0, width - splitter));
    panes.grid = {0, top, grid, below};
    panes.splitter = {grid, top, splitter, below};
    panes.list = {grid + splitter, top, std::max(0, width - grid - splitter), below};
    return panes;
}

}  // namespace ostrel
