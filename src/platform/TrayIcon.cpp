#include "platform/TrayIcon.h"

namespace ostrel::win {

TrayIcon::TrayIcon(HWND owner, UINT callbackMessage, HICON icon, const wchar_t* tip)
{
    data_.cbSize = sizeof(data_);
    data_.hWnd = owner;
    data_.uID = 1;
    data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data_.uCallbackMessage = callbackMessage;
    data_.hIcon = icon;
    // The tooltip holds at most 127 characters and its terminator.
    lstrcpynW(data_.szTip, tip, ARRAYSIZE(data_.szTip));
    taskbarCreated_ = ::RegisterWindowMessageW(L"TaskbarCreated");
    Add();
}

TrayIcon::~TrayIcon()
{
    ::Shell_NotifyIconW(NIM_DELETE, &data_);
}

void TrayIcon::Add()
{
    ::Shell_NotifyIconW(NIM_ADD, &data_);
}

bool TrayIcon::HandleTaskbarCreated(UINT message)
{
    if (!taskbarCreated_ || message != taskbarCreated_) return false;
    Add();
    return true;
}

UINT TrayIcon::TrackMenu(HMENU menu) const
{
    POINT pt{};
    ::GetCursorPos(&pt);
    // The owner must be the foreground window, or the menu does not close when the user clicks
    // elsewhere; the WM_NULL afterwards lets the menu's loop end cleanly.
    ::SetForegroundWindow(data_.hWnd);
    UINT cmd = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, pt.x, pt.y, 0, data_.hWnd, nullptr));
    ::PostMessageW(data_.hWnd, WM_NULL, 0, 0);
    return cmd;
}

}  // namespace ostrel::win
