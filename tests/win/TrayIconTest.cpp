#include "platform/TrayIcon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ostrel::win::TrayIcon;

namespace {

// A shell that refuses the icon a given number of times; with addTimesOut it adds the icon but
// reports a failure, as Shell_NotifyIcon does when the shell answers too late.
struct FakeShell {
    int refusals = 0;
    bool addTimesOut = false;
    bool iconThere = false;
    std::vector<DWORD> calls;
    struct Balloon {
        std::wstring title, text;
        DWORD flags;
    };
    std::vector<Balloon> balloons;
    struct Allowed {
        HWND window;
        UINT message;
        DWORD action;
        bool operator==(const Allowed&) const = default;
    };
    std::vector<Allowed> allowed;  // messages let through a window's message filter
};
FakeShell shell;

BOOL WINAPI FakeAllow(HWND window, UINT message, DWORD action, PCHANGEFILTERSTRUCT)
{
    shell.allowed.push_back({window, message, action});
    return TRUE;
}

BOOL WINAPI FakeNotify(DWORD message, PNOTIFYICONDATAW data)
{
    shell.calls.push_back(message);
    if (message == NIM_MODIFY && (data->uFlags & NIF_INFO) && shell.iconThere)
        shell.balloons.push_back({data->szInfoTitle, data->szInfo, data->dwInfoFlags});
    switch (message) {
        case NIM_ADD:
            if (shell.refusals > 0) {
                --shell.refusals;
                return FALSE;
            }
            shell.iconThere = true;
            return !shell.addTimesOut;
        case NIM_MODIFY:
            return shell.iconThere;
        case NIM_DELETE:
            shell.iconThere = false;
            return TRUE;
    }
    return FALSE;
}

constexpr UINT_PTR kTimer = 7;

class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell = FakeShell{};
        owner_ = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override { ::DestroyWindow(owner_); }

    TrayIcon Make() { return TrayIcon(owner_, WM_APP + 1, kTimer, L"MAINICON", L"Ostrel", FakeNotify, FakeAllow); }
    bool Tick(TrayIcon& icon) { return icon.HandleMessage(WM_TIMER, kTimer); }

    HWND owner_ = nullptr;
};

}  // namespace

TEST_F(TrayIconTest, TakenAtOnceNeedsNoRetryAndIsRemovedAtTheEnd)
{
    {
        TrayIcon icon = Make();
        EXPECT_TRUE(icon.Shown());
        EXPECT_FALSE(icon.Retrying());
    }
    EXPECT_EQ(shell.calls, (std::vector<DWORD>{NIM_ADD, NIM_DELETE}));
    EXPECT_FALSE(shell.iconThere);
}

TEST_F(TrayIconTest, AnAddThatTimedOutButAddedIsNotAddedTwice)
{
    shell.addTimesOut = true;
    TrayIcon icon = Make();
    EXPECT_TRUE(icon.Shown());
    EXPECT_FALSE(icon.Retrying());
    EXPECT_EQ(shell.calls, (std::vector<DWORD>{NIM_ADD, NIM_MODIFY}));
}

TEST_F(TrayIconTest, RefusedAtLogonIsOfferedAgainOnTheTimerUntilTaken)
{
    shell.refusals = 3;
    TrayIcon icon = Make();
    EXPECT_FALSE(icon.Shown());
    EXPECT_TRUE(icon.Retrying());
    EXPECT_TRUE(Tick(icon));
    EXPECT_TRUE(Tick(icon));
    EXPECT_FALSE(icon.Shown());
    EXPECT_TRUE(Tick(icon));
    EXPECT_TRUE(icon.Shown());
    EXPECT_FALSE(icon.Retrying());
    // Later ticks (one may already be queued) change nothing.
    const size_t calls = shell.calls.size();
    EXPECT_TRUE(Tick(icon));
    EXPECT_EQ(shell.calls.size(), calls);
}

TEST_F(TrayIconTest, GivesUpAfterTwoMinutesAndTriesAgainWhenTheTaskbarComes)
{
    shell.refusals = 1000;
    TrayIcon icon = Make();
    static_assert(TrayIcon::kRetryAttempts * TrayIcon::kRetryInterval == 120000);
    for (int i = 0; i < TrayIcon::kRetryAttempts; ++i) Tick(icon);
    EXPECT_FALSE(icon.Retrying());
    const size_t calls = shell.calls.size();
    Tick(icon);
    EXPECT_EQ(shell.calls.size(), calls);

    // The shell's broadcast reaches the icon's window also when the program runs as administrator.
    const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
    EXPECT_EQ(shell.allowed, (std::vector<FakeShell::Allowed>{{owner_, taskbarCreated, MSGFLT_ALLOW}}));
    shell.refusals = 0;
    EXPECT_TRUE(icon.HandleMessage(taskbarCreated, 0));
    EXPECT_TRUE(icon.Shown());
    EXPECT_FALSE(icon.Retrying());
}

TEST_F(TrayIconTest, LeavesOtherMessagesAndTimersToTheOwner)
{
    TrayIcon icon = Make();
    EXPECT_FALSE(icon.HandleMessage(WM_TIMER, kTimer + 1));
    EXPECT_FALSE(icon.HandleMessage(WM_SIZE, 0));
}

TEST_F(TrayIconTest, ANoticeWaitsForTheIconAndIsShownOnceAsAWarning)
{
    shell.refusals = 1;
    TrayIcon icon = Make();
    icon.ShowNotice(L"Ostrel: title", L"the text");
    EXPECT_TRUE(shell.balloons.empty());  // no icon yet to show it from

    Tick(icon);  // the shell takes the icon
    ASSERT_EQ(shell.balloons.size(), 1u);
    EXPECT_EQ(shell.balloons[0].title, L"Ostrel: title");
    EXPECT_EQ(shell.balloons[0].text, L"the text");
    EXPECT_EQ(shell.balloons[0].flags & NIIF_ICON_MASK, static_cast<DWORD>(NIIF_WARNING));

    // A new taskbar gets the icon again, not the notice.
    icon.HandleMessage(::RegisterWindowMessageW(L"TaskbarCreated"), 0);
    EXPECT_EQ(shell.balloons.size(), 1u);

    // With the icon there, a notice is shown at once; a text too long for a balloon is cut.
    icon.ShowNotice(L"t", std::wstring(300, L'x'));
    ASSERT_EQ(shell.balloons.size(), 2u);
    EXPECT_EQ(shell.balloons[1].text, std::wstring(255, L'x'));
}

TEST_F(TrayIconTest, NoticesAreShownOneAfterAnotherEachOnceTheBalloonBeforeIsGone)
{
    TrayIcon icon = Make();
    icon.ShowNotice(L"hotkey", L"first");
    icon.ShowNotice(L"paste", L"second");
    icon.ShowNotice(L"paste", L"third");
    icon.ShowNotice(L"paste", L"fourth");
    ASSERT_EQ(shell.balloons.size(), 1u);
    EXPECT_EQ(shell.balloons[0].text, L"first");
    // The icon's mouse messages change nothing; each way the shell says a balloon is gone shows the
    // next one, in the order asked.
    EXPECT_FALSE(icon.HandleMessage(WM_APP + 1, 0, WM_MOUSEMOVE));
    EXPECT_EQ(shell.balloons.size(), 1u);
    for (LPARAM gone : {NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK, NIN_BALLOONHIDE}) {
        EXPECT_TRUE(icon.HandleMessage(WM_APP + 1, 0, gone));
    }
    ASSERT_EQ(shell.balloons.size(), 4u);
    EXPECT_EQ(shell.balloons[1].text, L"second");
    EXPECT_EQ(shell.balloons[2].text, L"third");
    EXPECT_EQ(shell.balloons[3].text, L"fourth");
    // A repeated word of the shell for the same balloon shows nothing twice.
    icon.HandleMessage(WM_APP + 1, 0, NIN_BALLOONHIDE);
    icon.HandleMessage(WM_APP + 1, 0, NIN_BALLOONTIMEOUT);
    EXPECT_EQ(shell.balloons.size(), 4u);
}

TEST_F(TrayIconTest, ANoticeWhoseBalloonTheShellNeverEndsGivesWayAfterTheBound)
{
    TrayIcon icon = Make();
    icon.ShowNotice(L"hotkey", L"first");
    icon.ShowNotice(L"paste", L"second");
    ASSERT_EQ(shell.balloons.size(), 1u);
    // Wine's shell says nothing when its balloon goes: the icon's timer ends the wait.
    EXPECT_TRUE(Tick(icon));
    ASSERT_EQ(shell.balloons.size(), 2u);
    EXPECT_EQ(shell.balloons[1].text, L"second");
    EXPECT_TRUE(Tick(icon));
    EXPECT_EQ(shell.balloons.size(), 2u);
    // With none up, a new notice is shown at once.
    icon.ShowNotice(L"t", L"third");
    EXPECT_EQ(shell.balloons.size(), 3u);
}

TEST_F(TrayIconTest, ABalloonsClickRunsItsNoticesActionAndItsShowingIsTold)
{
    shell.refusals = 1;
    TrayIcon icon = Make();
    std::vector<std::wstring> events;
    icon.ShowNotice(
        L"hotkey", L"first", [&] { events.push_back(L"first clicked"); }, [&] { events.push_back(L"first shown"); });
    icon.ShowNotice(
        L"start", L"second", [&] { events.push_back(L"second clicked"); }, [&] { events.push_back(L"second shown"); });
    EXPECT_TRUE(events.empty()) << "nothing is shown before the shell has the icon";

    Tick(icon);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"first shown"}));
    // A balloon that times out runs nothing; the next one's click runs its own action only.
    icon.HandleMessage(WM_APP + 1, 0, NIN_BALLOONTIMEOUT);
    icon.HandleMessage(WM_APP + 1, 0, NIN_BALLOONUSERCLICK);
    EXPECT_EQ(events, (std::vector<std::wstring>{L"first shown", L"second shown", L"second clicked"}));
    // A later word of the shell about the same balloon runs nothing again.
    icon.HandleMessage(WM_APP + 1, 0, NIN_BALLOONUSERCLICK);
    EXPECT_EQ(events.size(), 3u);
}
