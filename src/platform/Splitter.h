#pragma once
// A vertical splitter bar between a control on its left and the rest of the parent. Dragging it
// shows an inverted line; the release asks the parent to resize the left control to the new
// width. A width below the minimum snaps the left control shut.
#include "platform/Win.h"

namespace ostrel::win {

// Sent to the parent when a drag ends: wParam is the new width of the left control.
constexpr UINT WM_SPLITTER_MOVED = WM_APP + 20;

// Registers the window class "TSplitter" (once) and makes a splitter child of parent.
HWND CreateSplitter(HWND parent, int id, COLORREF color);

// The width a drag to x (parent client coordinates of the bar's left edge) gives the left
// control: limited so that the right side keeps minSize, and 0 when it would be below minSize.
int SplitterWidthFor(int x, int parentWidth, int barWidth, int minSize);

}  // namespace ostrel::win
