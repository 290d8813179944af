#pragma once
// The window a snippet is inserted into, and the keystrokes that paste it there.
#include "platform/Win.h"

namespace ostrel::win {

// The window in front when the palette was called. Its program puts the focus back on the
// control that had it when the window is activated again; a control of another program cannot
// be focused from here without attaching to its input state, which a hung program would block.
struct InsertTarget {
    HWND window = nullptr;
};

// The foreground window now; empty when there is none.
InsertTarget ForegroundTarget();

// True when the window belongs to this process.
bool IsOwnWindow(HWND window);

// Brings target's window to the front, where the program puts the focus back on its control;
// false when the window no longer exists. Waits a short while for the switch, so that
// keystrokes sent next reach it.
bool GiveForegroundBack(const InsertTarget& target);

// Sends Ctrl+V to whatever has the focus, releasing first any modifier the user still holds.
void SendPaste();

}  // namespace ostrel::win
