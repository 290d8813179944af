#include "platform/HotkeyRegistration.h"

#include "core/Texts.h"

namespace ostrel::win {

SettingsHotkey RegisterSettingsHotkey(HWND window, int id, std::u16string_view value,
                                      const ostrel::HotkeySetting& setting)
{
    SettingsHotkey result;
    const auto tryRegister = [&](const ostrel::Hotkey& key) {
        HotkeyRegistration registration(window, id, key);
        if (!registration.Registered()) return false;
        result.registration = std::move(registration);
        return true;
    };
    result.outcome.keyRegistered = tryRegister(setting.key);
    if (ostrel::HotkeyFallsBack(setting, result.outcome.keyRegistered))
        result.outcome.pauseRegistered = tryRegister({});
    if (!result.outcome.keyRegistered) ::OutputDebugStringW(W(texts::kHotkeyFailed));
    result.notice = ostrel::HotkeyNotice(value, setting, result.outcome);
    return result;
}

}  // namespace ostrel::win
