#pragma once
// The palette's panes in its client area: the rows across the top, then the category grid, the
// splitter and the snippet list side by side below them. Sizes are given at 96 DPI and scaled to
// the window's DPI as MulDiv scales them (ScaleDpi).
//
// The rows across the top are stacked one under the other from the top of the client, each
// across the whole client width at its own height: today the one row is the tool bar panel. The
// grid, the splitter and the list share what lies below the last row. Another row (a search box
// under the tool bar) is one more PaneBox field in Panes, its height at 96 DPI beside
// kToolBarHeight96, and one more row taken in LayOutPanes; nothing else changes.

namespace ostrel {

struct PaneBox {
    int left, top, width, height;
    bool operator==(const PaneBox&) const = default;
};

struct Panes {
    PaneBox toolBar;   // the first row: the panel of the buttons
    PaneBox grid;      // below the rows, on the left
    PaneBox splitter;  // right of the grid
    PaneBox list;      // right of the splitter, to the client's right edge
    bool operator==(const Panes&) const = default;
};

// Sizes at 96 DPI: the tool bar row's height, the splitter's width, and the grid's width in a
// new window (at the window's DPI, ScaleDpi(kGridWidth96, dpi)).
inline constexpr int kToolBarHeight96 = 48, kSplitterWidth96 = 7, kGridWidth96 = 200;

// The panes of a client area of clientWidth x clientHeight pixels at dpi. gridWidth is the
// grid's width in pixels at dpi (what the user dragged the splitter to).
//
// Each row keeps its height and the client's width even where the client is shorter than the
// rows (the window clips them). Below the rows, every pane is as high as what is left, at least
// 0. The grid is gridWidth wide, narrowed so that the splitter stays whole inside the client
// (never below 0); the splitter keeps its width; the list takes the rest of the width, at least
// 0. Neighbours touch: the splitter starts where the grid ends, the list where the splitter ends.
Panes LayOutPanes(int clientWidth, int clientHeight, int gridWidth, unsigned dpi);

}  // namespace ostrel
