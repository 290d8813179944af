#pragma once
// The notification-area icon of one window: added with a tooltip, re-added when the shell's
// taskbar is re-created, removed when this object goes.
#include "platform/Win.h"

#include <string>

namespace ostrel::win {

class TrayIcon {
public:
    // Messages about the icon reach owner as callbackMessage, with the mouse message in lParam.
    TrayIcon(HWND owner, UINT callbackMessage, HICON icon, const wchar_t* tip);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // The owner's window procedure passes every message here; true when it was the taskbar's
    // "TaskbarCreated" broadcast, after which the icon is back.
    bool HandleTaskbarCreated(UINT message);

    // Opens menu at the cursor on behalf of the owner; returns the chosen command id or 0.
    UINT TrackMenu(HMENU menu) const;

private:
    void Add();
    NOTIFYICONDATAW data_{};
    UINT taskbarCreated_ = 0;
};

}  // namespace ostrel::win
