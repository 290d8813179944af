#pragma once
// A hotkey registered for a window (RegisterHotKey, without auto-repeat), given back when its
// owner goes or is reset. Only a registration that succeeded is given back: the id may be another
// window's.
#include "core/Hotkey.h"
#include "platform/Win.h"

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

}  // namespace ostrel::win
