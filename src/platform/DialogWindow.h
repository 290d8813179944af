#pragma once
// The base of the program's windows that behave as dialogs (their keys come through
// IsDialogMessage): OK is the default button, the focus goes back to the control that had it when
// the window was left, and at another DPI the window moves to the place the system suggests.
#include "platform/Window.h"

namespace ostrel::win {

class DialogWindow : public Window {
protected:
    DialogWindow() = default;
    ~DialogWindow() = default;

    // The window is at a new DPI (Dpi()) and at its suggested place: fonts and layout follow.
    virtual void DpiChanged() = 0;
    // The dialog's share of the window's messages (DM_GETDEFID, WM_ACTIVATE, WM_DPICHANGED): true
    // when msg was handled, with its result.
    bool HandleDialogMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    HWND focused_ = nullptr;  // the control that had the focus when the window was last left
};

}  // namespace ostrel::win
