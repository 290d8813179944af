#include "platform/TrayIcon.h"

#include "platform/App.h"

#include <commctrl.h>

#include <utility>

namespace ostrel::win {

TrayIcon::TrayIcon(HWND owner, UINT callbackMessage, UINT_PTR timerId, const wchar_t* iconName, const wchar_t* tip,
                   NotifyFn notify, AllowMessageFn allow)
    : notify_(notify), timerId_(timerId)
{
    // The size the notification area draws at the system's DPI; a plain small icon would be
    // scaled and blurred there at 125 % and above.
    HICON icon = nullptr;
    if (FAILED(::LoadIconMetric(::GetModuleHandleW(nullptr), iconName, LIM_SMALL, &icon))) icon = nullptr;
    icon_.reset(icon);

    data_.cbSize = sizeof(data_);
    data_.hWnd = owner;
    data_.uID = 1;
    data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data_.uCallbackMessage = callbackMessage;
    data_.hIcon = icon_.get();
    // The tooltip holds at most 127 characters and its terminator.
    lstrcpynW(data_.szTip, tip, ARRAYSIZE(data_.szTip));
    taskbarCreated_ = ::RegisterWindowMessageW(L"TaskbarCreated");
    allow(owner, taskbarCreated_, MSGFLT_ALLOW, nullptr);
    if (!TryAdd()) StartRetrying();
}

TrayIcon::~TrayIcon()
{
    StopRetrying();
    notify_(NIM_DELETE, &data_);
}

// A NIM_ADD that timed out may still have added the icon, so a failed add is followed by a
// modify, which succeeds exactly when the icon is there.
bool TrayIcon::TryAdd()
{
    shown_ = notify_(NIM_ADD, &data_) || notify_(NIM_MODIFY, &data_);
    if (shown_) {
        StopRetrying();
        // A new icon has no balloon: a notice shown from the old one is over.
        balloonUp_ = false;
        balloonClicked_ = {};
        ShowPendingNotice();
    }
    return shown_;
}

void TrayIcon::ShowNotice(const std::wstring& title, const std::wstring& text, std::function<void()> clicked,
                          std::function<void()> shown)
{
    pending_.push_back({title, text, std::move(clicked), std::move(shown)});
    ShowPendingNotice();
}

// The next notice's balloon, when the icon is there and no balloon is up. It goes with a modify of
// the icon; the icon's own data stays as it was, so that a later re-add after "TaskbarCreated"
// does not show it again. A notice the shell refuses waits for the icon's next add.
void TrayIcon::ShowPendingNotice()
{
    if (!shown_ || balloonUp_ || pending_.empty()) return;
    NOTIFYICONDATAW balloon = data_;
    balloon.uFlags = NIF_INFO;
    balloon.dwInfoFlags = NIIF_WARNING;
    lstrcpynW(balloon.szInfoTitle, pending_.front().title.c_str(), ARRAYSIZE(balloon.szInfoTitle));
    lstrcpynW(balloon.szInfo, pending_.front().text.c_str(), ARRAYSIZE(balloon.szInfo));
    if (!notify_(NIM_MODIFY, &balloon)) return;
    Notice notice = std::move(pending_.front());
    pending_.pop_front();
    balloonUp_ = true;
    balloonClicked_ = std::move(notice.clicked);
    if (notice.shown) notice.shown();
    if (!::SetTimer(data_.hWnd, timerId_, kNoticeBound, nullptr))
        ReportUnseen(L"the timer that bounds a tray notice", ::GetLastError());
}

void TrayIcon::NoticeGone(bool clicked)
{
    if (!balloonUp_) return;
    ::KillTimer(data_.hWnd, timerId_);
    balloonUp_ = false;
    // The click's action runs once the balloon is over; the next notice waits until it is done.
    if (std::function<void()> action = std::exchange(balloonClicked_, {}); clicked && action) action();
    ShowPendingNotice();
}

void TrayIcon::StartRetrying()
{
    attemptsLeft_ = kRetryAttempts;
    if (!::SetTimer(data_.hWnd, timerId_, kRetryInterval, nullptr))
        ReportUnseen(L"the timer that offers the tray icon again", ::GetLastError());
}

void TrayIcon::StopRetrying()
{
    ::KillTimer(data_.hWnd, timerId_);
    attemptsLeft_ = 0;
}

bool TrayIcon::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == data_.uCallbackMessage) {
        switch (LOWORD(lParam)) {
            case NIN_BALLOONHIDE:
            case NIN_BALLOONTIMEOUT:
                NoticeGone();
                return true;
            case NIN_BALLOONUSERCLICK:
                NoticeGone(true);
                return true;
        }
        return false;
    }
    if (taskbarCreated_ && message == taskbarCreated_) {
        // A new taskbar has none of the old icons: offer ours afresh, with a fresh retry period.
        StopRetrying();
        if (!TryAdd()) StartRetrying();
        return true;
    }
    if (message == WM_TIMER && wParam == timerId_) {
        if (attemptsLeft_ > 0) {
            const bool last = --attemptsLeft_ == 0;
            // After the last attempt the icon waits for the next "TaskbarCreated".
            if (!TryAdd() && last) StopRetrying();
        } else if (balloonUp_) {
            NoticeGone();  // the shell never said the balloon went
        } else {
            ::KillTimer(data_.hWnd, timerId_);
        }
        return true;
    }
    return false;
}

UINT TrayIcon::TrackMenu(HMENU menu) const
{
    POINT pt{};
    ::GetCursorPos(&pt);
    HWND before = ::GetForegroundWindow();
    // The owner must be the foreground window, or the menu does not close when the user clicks
    // elsewhere; the WM_NULL afterwards lets the menu's loop end cleanly.
    ::SetForegroundWindow(data_.hWnd);
    UINT cmd = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, pt.x, pt.y, 0, data_.hWnd, nullptr));
    ::PostMessageW(data_.hWnd, WM_NULL, 0, 0);
    if (cmd == 0 && !::IsWindowVisible(data_.hWnd) && before && before != data_.hWnd && ::IsWindow(before) &&
        ::GetForegroundWindow() == data_.hWnd)
        ::SetForegroundWindow(before);
    return cmd;
}

}  // namespace ostrel::win
