#pragma once
// What the settings window changes in the settings file: the hotkey ([Hotkey] Key=) and three
// check boxes of [Insert]. The window shows what the file held when it opened; on OK only what
// the user changed since is written, into the file as it is read then, so that a value edited
// by hand in the meantime, or one the window does not show, stays as it is.
#include "core/Ini.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The names in the settings file of what the window changes.
namespace settings_ini {
inline constexpr std::u16string_view kHotkeySection = u"Hotkey";
inline constexpr std::u16string_view kHotkeyKey = u"Key";
inline constexpr std::u16string_view kInsertSection = u"Insert";
inline constexpr std::u16string_view kPlaceholdersKey = u"Placeholders";
inline constexpr std::u16string_view kRestoreClipboardKey = u"RestoreClipboard";
inline constexpr std::u16string_view kClipboardHistoryKey = u"ClipboardHistory";
inline constexpr std::u16string_view kPaletteSection = u"Palette";
inline constexpr std::u16string_view kFrequentKey = u"Frequent";
inline constexpr std::u16string_view kLibrarySection = u"Library";
inline constexpr std::u16string_view kSharedKeyPrefix = u"Shared";  // Shared1=, Shared2= ...
}  // namespace settings_ini

struct SettingsChoice {
    // [Hotkey] Key=, as read from the file or as the user picked it (the window gives the names
    // of HotkeyName); empty for none, which is Pause.
    std::u16string hotkey;
    // [Insert] Placeholders=, RestoreClipboard=, ClipboardHistory=: on when not 0.
    bool placeholders = false, restoreClipboard = false, clipboardHistory = false;
    // [Palette] Frequent=: the grid's first row lists the snippets used most.
    bool frequent = false;
    // [Library] Shared1= ...: the folders of a team's snippets read beside the user's own, as
    // ParseSharedFolders reads them.
    std::vector<std::u16string> shared{};
    bool operator==(const SettingsChoice&) const = default;
};

// Whether two values of Key= name the same hotkey: both usable and the same key (so
// "ctrl+shift+k" and "Ctrl+Shift+K", or "" and "Pause"), or the very same text. A refused value
// names no hotkey: another value in its place is a change.
bool SameHotkey(std::u16string_view a, std::u16string_view b);

// Writes into `ini` (the settings file read anew) what differs between what the window showed and
// what the user chose, and nothing else: a check box as 1 or 0, the hotkey as the chosen name.
// The empty name (back to Pause) is written as Pause where the file has a Key= line and not at
// all where it has none, Pause being the hotkey then. A value the file already holds as chosen is
// left as it is. A changed list of shared folders is written as Shared1= ... SharedN= in its
// order, every other Shared key of [Library] removed. True when `ini` changed.
bool ApplySettingsChoice(IniFile& ini, const SettingsChoice& shown, const SettingsChoice& chosen);

}  // namespace ostrel
