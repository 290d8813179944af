#pragma once
// The key field of the settings window: the combination the user presses there, read by the same
// rules as the [Hotkey] Key= setting (ParseHotkey), so that what the file takes the field takes,
// and what the file refuses the field refuses for the same reason.
#include "core/Hotkey.h"

#include <string>

namespace ostrel {

// Whether a virtual-key code is a modifier key itself (Shift, Ctrl, Alt, the Windows keys, left
// or right): held on its own, it starts a combination and ends none.
bool IsModifierKey(unsigned vk) noexcept;

struct KeyPick {
    enum class State {
        Modifiers,  // only modifiers are held so far
        Accepted,   // a combination the hotkey can be
        Refused,    // a combination it cannot: reason says why
    };
    State state = State::Modifiers;
    // What the field shows: the modifiers held ("Ctrl+Shift+"), or the combination by the name
    // the setting is written with (HotkeyName), which ParseHotkey reads back as the same key.
    std::u16string shown;
    std::u16string reason;  // HotkeyProblemReason of a refused combination, empty otherwise
};

// The key pressed (vk) with the modifier bits (kModControl ...) held at that moment.
KeyPick PickKey(unsigned modifiers, unsigned vk);

// What the field shows for a setting's value as read: the key's name when the value can be used
// (u"Pause" for an empty one), the value itself when it cannot.
std::u16string KeyFieldText(std::u16string_view value);

}  // namespace ostrel
