// The hotkey of the settings registered alone, without the palette: its key, or Pause in its place
// when another window holds it, or none; the notice for each; and the key given back with it.
#include "core/Hotkey.h"
#include "platform/HotkeyRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using ostrel::win::RegisterSettingsHotkey;

namespace {

// A message-only window of the test's, going with the object.
struct MessageWindow {
    HWND hwnd = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ~MessageWindow() { ::DestroyWindow(hwnd); }
};

bool Free(UINT modifiers, UINT vk)
{
    const MessageWindow probe;
    if (!::RegisterHotKey(probe.hwnd, 7, modifiers, vk)) return false;
    ::UnregisterHotKey(probe.hwnd, 7);
    return true;
}

}  // namespace

TEST(DesktopHotkeyRegistration, TheSettingsKeyOrPauseInItsPlaceOrNoneEachWithItsNotice)
{
    const std::u16string value = u"Ctrl+Shift+F9";
    const ostrel::HotkeySetting setting = ostrel::ParseHotkey(value);
    ASSERT_EQ(setting.problem, ostrel::HotkeyProblem::None);
    const MessageWindow palette, holder;

    {
        const auto hotkey = RegisterSettingsHotkey(palette.hwnd, 1, value, setting);
        EXPECT_TRUE(hotkey.registration.Registered());
        EXPECT_TRUE(hotkey.Works());
        EXPECT_TRUE(hotkey.notice.empty());
        EXPECT_FALSE(Free(MOD_CONTROL | MOD_SHIFT, VK_F9));
        EXPECT_TRUE(Free(0, VK_PAUSE));
    }
    EXPECT_TRUE(Free(MOD_CONTROL | MOD_SHIFT, VK_F9)) << "given back with its owner";

    // Held by another window: Pause in its place, and the notice names the value.
    ASSERT_TRUE(::RegisterHotKey(holder.hwnd, 1, MOD_CONTROL | MOD_SHIFT, VK_F9));
    auto hotkey = RegisterSettingsHotkey(palette.hwnd, 1, value, setting);
    EXPECT_TRUE(hotkey.outcome.pauseRegistered);
    EXPECT_TRUE(hotkey.Works());
    EXPECT_NE(hotkey.notice.find(value), std::u16string::npos);
    EXPECT_FALSE(Free(0, VK_PAUSE));

    // Pause taken as well: no key works, and the notice says so.
    const MessageWindow other;
    const auto none = RegisterSettingsHotkey(other.hwnd, 2, value, setting);
    EXPECT_FALSE(none.registration.Registered());
    EXPECT_FALSE(none.Works());
    EXPECT_FALSE(none.notice.empty());
    EXPECT_NE(none.notice, hotkey.notice);

    hotkey = {};
    EXPECT_TRUE(Free(0, VK_PAUSE)) << "given back when reset";
    ::UnregisterHotKey(holder.hwnd, 1);
}
