#include "core/SettingsChoice.h"

#include "core/AsciiCase.h"
#include "core/Blanks.h"
#include "core/Hotkey.h"
#include "core/SharedLibrary.h"

#include <algorithm>

namespace ostrel {

namespace {

// A check box's value: on when its key holds a number other than 0. Written only where the file
// does not hold the chosen value already (one edited by hand since the window opened).
bool SetCheck(IniFile& ini, std::u16string_view section, std::u16string_view key, bool shown, bool chosen)
{
    if (shown == chosen || (ini.ReadInteger(section, key, 0) != 0) == chosen) return false;
    ini.WriteString(section, key, chosen ? u"1" : u"0");
    return true;
}

// The shared folders written in their places: Shared1 ... SharedN, every other Shared key gone.
void WriteSharedFolders(IniFile& ini, const std::vector<std::u16string>& folders)
{
    using namespace settings_ini;
    std::vector<std::u16string> others;
    for (const IniFile::Line& line : ini.SectionLines(kLibrarySection)) {
        if (!line.isKey) continue;
        const unsigned long n = SharedKeyNumber(line.key);
        if (n && (n > folders.size() || line.key.size() != kSharedKeyPrefix.size() + std::to_string(n).size()))
            others.push_back(line.key);
    }
    for (const std::u16string& key : others) ini.DeleteKey(kLibrarySection, key);
    for (size_t i = 0; i < folders.size(); ++i) {
        const std::string digits = std::to_string(i + 1);
        ini.WriteString(kLibrarySection,
                        std::u16string(kSharedKeyPrefix) + std::u16string(digits.begin(), digits.end()), folders[i]);
    }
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
    changed |= SetCheck(ini, kInsertSection, kPlaceholdersKey, shown.placeholders, chosen.placeholders);
    changed |= SetCheck(ini, kInsertSection, kRestoreClipboardKey, shown.restoreClipboard, chosen.restoreClipboard);
    changed |= SetCheck(ini, kInsertSection, kClipboardHistoryKey, shown.clipboardHistory, chosen.clipboardHistory);
    changed |= SetCheck(ini, kPaletteSection, kFrequentKey, shown.frequent, chosen.frequent);
    if (shown.shared != chosen.shared && ParseSharedFolders(ini) != chosen.shared) {
        WriteSharedFolders(ini, chosen.shared);
        changed = true;
    }
    return changed;
}

}  // namespace ostrel
