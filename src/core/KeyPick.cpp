#include "core/KeyPick.h"

namespace ostrel {

bool IsModifierKey(unsigned vk) noexcept
{
    return (vk >= 0x10 && vk <= 0x12) || vk == 0x5B || vk == 0x5C || (vk >= 0xA0 && vk <= 0xA5);
}

KeyPick PickKey(unsigned modifiers, unsigned vk)
{
    KeyPick pick;
    if (IsModifierKey(vk)) {
        pick.shown = ModifierNames(modifiers);
        return pick;
    }
    pick.shown = HotkeyName({modifiers, vk});
    const HotkeySetting setting = ParseHotkey(pick.shown);
    pick.state = setting.problem == HotkeyProblem::None ? KeyPick::State::Accepted : KeyPick::State::Refused;
    pick.reason = HotkeyProblemReason(setting.problem);
    return pick;
}

std::u16string KeyFieldText(std::u16string_view value)
{
    const HotkeySetting setting = ParseHotkey(value);
    if (setting.problem != HotkeyProblem::None) return std::u16string(value);
    return HotkeyName(setting.key);
}

}  // namespace ostrel
