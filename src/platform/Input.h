#pragma once
// The window a snippet is inserted into, and the keystrokes that paste it there.
#include "platform/Win.h"

namespace ostrel::win {

// The window in front and the control in it that had the keyboard focus.
struct InsertTarget {
    HWND window = nullptr;
    HWND focus = nullptr;
};

// The foreground window now, with its thread's focused control; empty when there is none.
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
