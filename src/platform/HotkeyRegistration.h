#pragma once
// A hotkey registered for a window (RegisterHotKey, without auto-repeat), given back when its
// owner goes or is reset. Only a registration that succeeded is given back: the id may be another
// window's. And the hotkey of the settings registered with its fallback to Pause and the notice
// that tells the user what became of it.
#include "core/Hotkey.h"
#include "platform/Win.h"

#include <string>
#include <string_view>
#include <utility>

namespace ostrel::win {

class HotkeyRegistration {
public:
    HotkeyRegistration() = default;
    HotkeyRegistration(HWND window, int id, const ostrel::Hotkey& key)
    {
        if (::RegisterHotKey(window, id, key.modifiers | MOD_NOREPEAT, key.vk)) {
            window_ = window;
            id_ = id;
        }
    }
    ~HotkeyRegistration() { Reset(); }
    HotkeyRegistration(HotkeyRegistration&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)), id_(other.id_)
    {
    }
    HotkeyRegistration& operator=(HotkeyRegistration&& other) noexcept
    {
        if (this != &other) {
            Reset();
            window_ = std::exchange(other.window_, nullptr);
            id_ = other.id_;
        }
        return *this;
    }

    bool Registered() const { return window_ != nullptr; }
    void Reset()
    {
        if (window_) ::UnregisterHotKey(window_, id_);
        window_ = nullptr;
    }

private:
    HWND window_ = nullptr;
    int id_ = 0;
};

// The hotkey of the settings as it came out: the key that works, if one does, and the one notice
// for the user, empty when there is nothing to tell.
struct SettingsHotkey {
    HotkeyRegistration registration;
    HotkeyOutcome outcome;
    std::u16string notice;
    // Whether some key works: when none does, the tray icon's click shows the palette.
    bool Works() const noexcept { return HotkeyWorks(outcome); }
};

// Registers setting's key for window (value: the setting as written, for the notice), or Pause
// in its place when that key is taken; a value that cannot be used registers Pause. Without the
// notice the program would look ready and never come up.
SettingsHotkey RegisterSettingsHotkey(HWND window, int id, std::u16string_view value,
                                      const ostrel::HotkeySetting& setting);

}  // namespace ostrel::win
