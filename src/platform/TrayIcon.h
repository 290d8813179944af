#pragma once
// The notification-area icon of one window: added with a tooltip, added again until the shell
// takes it (at logon the shell may not answer yet), re-added when the shell's taskbar is
// re-created, removed when this object goes.
#include "platform/Win.h"

#include <string>

namespace ostrel::win {

class TrayIcon {
public:
    // The shell's call; tests put a fake in its place.
    using NotifyFn = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAW);
    // Letting a message through the window's message filter; tests put a fake in its place.
    using AllowMessageFn = BOOL(WINAPI*)(HWND, UINT, DWORD, PCHANGEFILTERSTRUCT);

    // While the shell does not take the icon it is offered again every kRetryInterval ms, at
    // most kRetryAttempts times (two minutes), and again at every "TaskbarCreated".
    static constexpr UINT kRetryInterval = 2000;
    static constexpr int kRetryAttempts = 60;

    // Messages about the icon reach owner as callbackMessage, with the mouse message in lParam.
    // The icon is loaded from the executable's resource iconName at the size the notification
    // area uses; the retry timer is timerId on owner. "TaskbarCreated" is let through owner's
    // message filter: run as administrator, the program would otherwise never hear of a new
    // taskbar from the shell, which runs without.
    TrayIcon(HWND owner, UINT callbackMessage, UINT_PTR timerId, const wchar_t* iconName, const wchar_t* tip,
             NotifyFn notify = ::Shell_NotifyIconW, AllowMessageFn allow = ::ChangeWindowMessageFilterEx);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // The owner's window procedure passes every message here; true when it was the taskbar's
    // "TaskbarCreated" broadcast or this icon's retry timer, both of which it has handled.
    bool HandleMessage(UINT message, WPARAM wParam);

    // True once the shell has taken the icon.
    bool Shown() const { return shown_; }
    // True while the retry timer runs.
    bool Retrying() const { return attemptsLeft_ > 0; }

    // A warning balloon from the icon, shown once: now when the shell has the icon, otherwise as
    // soon as it takes it. A notice asked for while another waits replaces it. The title is cut
    // at 63 characters and the text at 255, what a balloon holds.
    void ShowNotice(const std::wstring& title, const std::wstring& text);

    // Opens menu at the cursor on behalf of the owner; returns the chosen command id or 0.
    // When the menu closes without a choice while the owner is hidden, the window that was in
    // front before gets the foreground back, so that a hidden owner never takes keystrokes.
    UINT TrackMenu(HMENU menu) const;

private:
    bool TryAdd();
    void ShowPendingNotice();
    void StartRetrying();
    void StopRetrying();

    NOTIFYICONDATAW data_{};
    UniqueIcon icon_;
    NotifyFn notify_;
    UINT taskbarCreated_ = 0;
    UINT_PTR timerId_;
    int attemptsLeft_ = 0;
    bool shown_ = false;
    bool noticePending_ = false;
    std::wstring noticeTitle_, noticeText_;
};

}  // namespace ostrel::win
