#pragma once
// The hotkey that pops the palette up, read from its setting's value (Ostrel.ini, [Hotkey],
// Key=): zero or more modifiers and one key joined by '+', such as "Ctrl+Shift+F9".
//
// Case is ignored; blanks (space, tab, the ideographic space U+3000) are ignored anywhere, also
// inside a name ("Page Up" is PageUp); full-width forms (U+FF01..U+FF5E) read as their ASCII
// characters, so "Ｃｔｒｌ＋Ｆ９" is Ctrl+F9. Modifiers may stand anywhere and repeat.
//
// Modifiers: Ctrl, Alt, Shift, Win. Keys, by name: A-Z, 0-9, F1-F24, Pause, ScrollLock, Insert,
// Delete, Home, End, PageUp, PageDown, Up, Down, Left, Right, Space, Tab, Apps, Num0-Num9; and any
// other virtual key as VK_xx, one or two hex digits (VK_BB is the '+' key of a US keyboard),
// except the modifier keys themselves (VK_10-VK_12, VK_A0-VK_A5, VK_5B, VK_5C) and the mouse
// buttons (VK_01, VK_02, VK_04-VK_06), which are unknown names.
#include <string>
#include <string_view>

namespace ostrel {

// Modifier bits, the values of Win32's MOD_ALT, MOD_CONTROL, MOD_SHIFT and MOD_WIN.
inline constexpr unsigned kModAlt = 0x1, kModControl = 0x2, kModShift = 0x4, kModWin = 0x8;

// Virtual-key codes with a meaning of their own here.
inline constexpr unsigned kVkCancel = 0x03;  // what Windows delivers for Ctrl+Pause
inline constexpr unsigned kVkPause = 0x13;
inline constexpr unsigned kVkF12 = 0x7B;

// A hotkey as RegisterHotKey takes it: modifier bits and a virtual-key code. The default is
// Pause with no modifier.
struct Hotkey {
    unsigned modifiers = 0;
    unsigned vk = kVkPause;
    bool operator==(const Hotkey&) const = default;
};

// Why a value is refused.
enum class HotkeyProblem {
    None,
    UnknownName,   // a part that is no modifier nor key name, an empty one among them ("Ctrl++A")
    NoKey,         // only modifiers ("Ctrl+Shift", "Ctrl+")
    TwoKeys,       // more than one key ("A+B"); the same key twice counts once, as a modifier does
    F12Alone,      // F12 with no modifier: Windows keeps it for debuggers
    TypingKey,     // a key that types (a letter, a digit, the number pad's digits and operators,
                   // Space, a symbol key) with no Ctrl, Alt or Win: Shift alone still types
    NeverArrives,  // a code no key press is delivered as (VK_PROCESSKEY, VK_PACKET)
    AltGrKey,      // Ctrl+Alt with a typing key and no Win: on keyboards with AltGr (German,
                   // French, Polish ...) that types a character ("Ctrl+Alt+Q" is @ in German)
    EditingKey,    // a key that moves or edits (Tab, Enter, Backspace, Escape, Delete, the arrows,
                   // Home, End, PageUp, PageDown, Apps) with no modifier or Shift only
    PasteKey,      // a chord Ostrel itself sends to paste (Ctrl+V, Shift+Insert): its own paste
                   // would pop the palette up
};

// Every problem, None first, for tables that must cover them all.
inline constexpr HotkeyProblem kHotkeyProblems[] = {
    HotkeyProblem::None,       HotkeyProblem::UnknownName, HotkeyProblem::NoKey,        HotkeyProblem::TwoKeys,
    HotkeyProblem::F12Alone,   HotkeyProblem::TypingKey,   HotkeyProblem::NeverArrives, HotkeyProblem::AltGrKey,
    HotkeyProblem::EditingKey, HotkeyProblem::PasteKey,
};

struct HotkeySetting {
    Hotkey key;                                   // the default when the value is refused
    HotkeyProblem problem = HotkeyProblem::None;  // why the value is refused, None when it is not
    bool isDefault = false;                       // nothing was written: no value, or only blanks
};

// The hotkey a setting's value names. Ctrl with Pause is the key Windows delivers for it,
// {kModControl, kVkCancel}. An empty value (or one of blanks only; a missing setting is read as
// empty) gives the default with isDefault. Empty parts are unknown names, except that a value
// ending in '+' after modifiers only ("Ctrl+") lacks its key. Where a value has several
// problems, the first of UnknownName, NoKey, TwoKeys, NeverArrives, then the one of the rest is
// given.
HotkeySetting ParseHotkey(std::u16string_view value);

// The key combination a value names in the syntax above, without a hotkey's further demands: only
// UnknownName, NoKey, TwoKeys and NeverArrives refuse it, so that Ctrl+V, Shift+Insert, Alt+V or a
// key alone are combinations too, and Ctrl+Pause stays {kModControl, kVkPause}. An empty value
// gives the default with isDefault, as ParseHotkey does.
HotkeySetting ParseKeyCombination(std::u16string_view value);

// The canonical name of a hotkey: its modifiers in the order Ctrl, Alt, Shift, Win, then the key
// by its name above (letters in capitals), or VK_xx with two capital hex digits for a key without
// one: u"Ctrl+Shift+F9", u"Pause", u"VK_BB". {kModControl, kVkCancel} is u"Ctrl+Pause". Bits
// other than the four modifiers are left out. ParseHotkey reads the name of every hotkey it gives
// back as the same hotkey.
std::u16string HotkeyName(const Hotkey& key);
// The modifiers of HotkeyName alone, each followed by '+': u"Ctrl+Shift+"; empty for none.
std::u16string ModifierNames(unsigned modifiers);

// A short reason, to be worded into a notice, for each problem but None (which has none: empty).
std::u16string HotkeyProblemReason(HotkeyProblem problem);

// How the hotkey came out at start-up: the setting's key (Pause for a refused value) registered
// or not, and, when a key of the setting was taken, whether Pause was registered in its place.
struct HotkeyOutcome {
    bool keyRegistered = false;
    bool pauseRegistered = false;
};

// Whether Pause is tried in place of the setting's key: a key of the setting (not Pause) that
// could not be registered.
bool HotkeyFallsBack(const HotkeySetting& setting, bool keyRegistered) noexcept;

// The one notice at start-up, empty when there is nothing to tell: what happened to the value
// (as written; refused, or its key taken) and which key works now, or, when none does, that the
// tray icon's click shows the palette; then how to mend it.
std::u16string HotkeyNotice(std::u16string_view value, const HotkeySetting& setting, HotkeyOutcome outcome);

// Whether some hotkey works after that outcome: when none does, the tray icon's click shows the
// palette.
inline bool HotkeyWorks(HotkeyOutcome outcome) noexcept
{
    return outcome.keyRegistered || outcome.pauseRegistered;
}

}  // namespace ostrel
