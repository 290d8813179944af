#pragma once
// The notification-area icon of one window: added with a tooltip, added again until the shell
// takes it (at logon the shell may not answer yet), re-added when the shell's taskbar is
// re-created, removed when this object goes.
#include "platform/Win.h"

#include <deque>
#include <functional>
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

    // A notice's balloon that the shell never says is gone (Wine's says nothing; a system may
    // drop it) gives way to the next notice after this many ms.
    static constexpr UINT kNoticeBound = 15000;

    // The owner's window procedure passes every message here; true when it was the taskbar's
    // "TaskbarCreated" broadcast, this icon's timer, or the callback message telling that the
    // balloon is gone (NIN_BALLOONHIDE, NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK in lParam), each
    // of which it has handled.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam = 0);

    // True once the shell has taken the icon.
    bool Shown() const { return shown_; }
    // True while the retry timer runs.
    bool Retrying() const { return attemptsLeft_ > 0; }

    // A warning balloon from the icon, shown once: now when the shell has the icon and no other
    // notice's balloon is up, otherwise after those before it, in the order asked, each once the
    // balloon before it is gone (or kNoticeBound passed) — never one replacing another. The title
    // is cut at 63 characters and the text at 255, what a balloon holds. shown, when given, is
    // called once the shell has the balloon; clicked when the user clicks it (NIN_BALLOONUSERCLICK).
    void ShowNotice(const std::wstring& title, const std::wstring& text, std::function<void()> clicked = {},
                    std::function<void()> shown = {});

    // Opens menu at the cursor on behalf of the owner; returns the chosen command id or 0.
    // When the menu closes without a choice while the owner is hidden, the window that was in
    // front before gets the foreground back, so that a hidden owner never takes keystrokes.
    UINT TrackMenu(HMENU menu) const;

private:
    struct Notice {
        std::wstring title, text;
        std::function<void()> clicked, shown;
    };

    bool TryAdd();
    void ShowPendingNotice();
    void NoticeGone(bool clicked = false);
    void StartRetrying();
    void StopRetrying();

    NOTIFYICONDATAW data_{};
    UniqueIcon icon_;
    NotifyFn notify_;
    UINT taskbarCreated_ = 0;
    UINT_PTR timerId_;
    int attemptsLeft_ = 0;
    bool shown_ = false;
    // The notices not shown yet, and whether one's balloon is up. The one timer serves both the
    // retries, while the shell has no icon, and the balloon's bound, once it has.
    std::deque<Notice> pending_;
    bool balloonUp_ = false;
    std::function<void()> balloonClicked_;  // the action of the balloon up
};

}  // namespace ostrel::win
