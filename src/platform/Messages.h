#pragma once
// The program's private window messages, numbered in one place so that no two share a number.
#include "platform/Win.h"

namespace ostrel::win {

// The tray icon's mouse events, sent to the palette; lParam is the mouse message.
constexpr UINT WM_TRAY = WM_APP + 1;
// Posted by the category grid to its parent when its row lost the selection; the parent passes it
// back to the grid, which selects its current row again.
constexpr UINT WM_RESELECT_GRID_ROW = WM_APP + 2;
// Posted by the search box to itself when a composition has ended, to search once the committed
// characters are in.
constexpr UINT WM_SEARCH_COMMITTED = WM_APP + 3;
// Posted by the library's reader to the palette when a reading has finished; wParam is its number.
constexpr UINT WM_LIBRARY_READ = WM_APP + 4;
// Posted by the palette to itself when it hid with search results on show: the category is
// listed again once the step that hid it is over.
constexpr UINT WM_SEARCH_ENDED = WM_APP + 5;
// Posted by the palette to itself at "再読込": the search's reading of the library starts once the
// reload's own reading is over, or while a message box of it waits for the user.
constexpr UINT WM_START_READING = WM_APP + 6;
// Sent by the clipboard keeper to itself when the target's thread answered its WM_NULL; wParam is
// the number of the ask.
constexpr UINT WM_KEEPER_TARGET_ANSWERED = WM_APP + 7;
// Posted by the category pane's reader when a root on the network has been scanned; wParam is the
// scan's number, lParam the root's place (0 the template root, then the shared ones).
constexpr UINT WM_ROOT_SCANNED = WM_APP + 12;
// Posted by the category pane's reader when a category on the network has been read; wParam is
// the reading's number.
constexpr UINT WM_CATEGORY_READ = WM_APP + 13;
// Posted by the library's reader when a reading of the whole library, shared libraries included,
// has finished; wParam is its number.
constexpr UINT WM_SHARED_LIBRARY_READ = WM_APP + 14;
// Posted by the palette to itself after a use of a snippet: the record of uses is written once
// the message that counted it is over.
constexpr UINT WM_USAGE_WRITE = WM_APP + 15;
// Sent by a splitter to its parent when a drag ends; wParam is the new width of the left control.
constexpr UINT WM_SPLITTER_MOVED = WM_APP + 20;

}  // namespace ostrel::win
