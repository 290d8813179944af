#pragma once
// Where the palette goes when it pops up: its top-left corner at the mouse cursor, moved only as
// far as it takes to lie whole on the work area of the cursor's monitor (the monitor less its
// taskbars). Coordinates are the virtual screen's: a monitor left of or above the primary one
// has negative ones.

namespace ostrel {

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width, height;
    bool operator==(const Size&) const = default;
};

// A rectangle by its edges, right and bottom excluded, as a Win32 RECT.
struct Area {
    int left, top, right, bottom;
    bool operator==(const Area&) const = default;
};

// The window's top-left corner for a window of the given size popped up at cursor on workArea.
// Each direction on its own: the cursor's coordinate where the window fits from there; otherwise
// moved left (up) just far enough that the window's right (bottom) edge lies on the work area's,
// or right (down) onto the work area's left (top) edge when the cursor lies before it (over a
// taskbar on the left or at the top). A window wider (taller) than the work area starts at its
// left (top) edge and runs over the other side.
Point PlacePalette(Point cursor, Size window, Area workArea);

}  // namespace ostrel
