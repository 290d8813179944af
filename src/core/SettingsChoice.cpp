#include "core/SettingsChoice.h"

#include "core/Hotkey.h"

namespace ostrel {

namespace {

// A check box's value: on when its key holds a number other than 0. Written only where the file
// does not hold the chosen value already (one edited by hand since the window opened).
bool SetCheck(IniFile& ini, std::u16string_view key, bool shown, bool chosen)
{
    using namespace settings_ini;
    if (shown == chosen || (ini.ReadInteger(kInsertSection, key, 0) != 0) == chosen) return false;
    ini.WriteString(kInsertSection, key, chosen ? u"1" : u"0");
    return true;
}

}  // namespace

bool SameHotkey(std::u16string_view a, std::u16string_view b)
{
    if (a == b) return true;
    const HotkeySetting first = ParseHotkey(a), second = ParseHotkey(b);
    return first.problem == HotkeyProblem::None && second.problem == HotkeyProblem::None && first.key == second.key;
}

bool ApplySettingsChoice(IniFile& ini, const SettingsChoice& shown, const SettingsChoice& chosen)
{
    using namespace settings_ini;
    bool changed = false;
    if (!SameHotkey(shown.hotkey, chosen.hotkey)) {
        // Nothing to write where the file names the chosen key already; a missing Key= is Pause.
        const std::u16string now = ini.ReadString(kHotkeySection, kHotkeyKey).value_or(u"");
        if (!SameHotkey(now, chosen.hotkey)) {
            ini.WriteString(kHotkeySection, kHotkeyKey, chosen.hotkey.empty() ? HotkeyName(Hotkey{}) : chosen.hotkey);
            changed = true;
        }
    }
    changed |= SetCheck(ini, kPlaceholdersKey, shown.placeholders, chosen.placeholders);
    changed |= SetCheck(ini, kRestoreClipboardKey, shown.restoreClipboard, chosen.restoreClipboard);
    changed |= SetCheck(ini, kClipboardHistoryKey, shown.clipboardHistory, chosen.clipboardHistory);
    return changed;
}

}  // namespace ostrel
