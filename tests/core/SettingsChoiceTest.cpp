#include "core/SettingsChoice.h"

#include "core/SharedLibrary.h"

#include <gtest/gtest.h>

#include <string>

using ostrel::IniFile;
using ostrel::SettingsChoice;

namespace {

// A file as a user keeps it: the window's values among others, in sections the window never shows.
constexpr std::u16string_view kFile =
    u"[MainForm]\r\nWidth=700\r\n"
    u"[hotkey]\r\nkey=ctrl+shift+k\r\nNote=mine\r\n"
    u"[Insert]\r\nRestoreDelay=500\r\nplaceholders=1\r\n"
    u"[Paste]\r\ngame.exe=Type\r\n";
const SettingsChoice kShown{u"ctrl+shift+k", true, false, false};

SettingsChoice With(void (*change)(SettingsChoice&), const SettingsChoice& from = kShown)
{
    SettingsChoice c = from;
    change(c);
    return c;
}

}  // namespace

// Each change writes its own line, in its place or at the end of its section; every other line,
// section and order stays. An empty `written` means nothing was written.
TEST(ApplySettingsChoice, WritesTheLinesOfWhatChangedAndNothingElse)
{
    struct Case {
        const char* name;
        std::u16string_view file;
        SettingsChoice shown, chosen;
        std::u16string_view written;
    } cases[] = {
        {"nothing changed", kFile, kShown, kShown, u""},
        {"the same key in other case", kFile, kShown, With([](SettingsChoice& c) { c.hotkey = u"Ctrl+Shift+K"; }), u""},
        {"another key", kFile, kShown, With([](SettingsChoice& c) { c.hotkey = u"Ctrl+Shift+F9"; }),
         u"[MainForm]\r\nWidth=700\r\n\r\n[hotkey]\r\nKey=Ctrl+Shift+F9\r\nNote=mine\r\n\r\n"
         u"[Insert]\r\nRestoreDelay=500\r\nplaceholders=1\r\n\r\n[Paste]\r\ngame.exe=Type\r\n\r\n"},
        {"back to Pause", kFile, kShown, With([](SettingsChoice& c) { c.hotkey.clear(); }),
         u"[MainForm]\r\nWidth=700\r\n\r\n[hotkey]\r\nKey=Pause\r\nNote=mine\r\n\r\n"
         u"[Insert]\r\nRestoreDelay=500\r\nplaceholders=1\r\n\r\n[Paste]\r\ngame.exe=Type\r\n\r\n"},
        {"a check box off", kFile, kShown, With([](SettingsChoice& c) { c.placeholders = false; }),
         u"[MainForm]\r\nWidth=700\r\n\r\n[hotkey]\r\nkey=ctrl+shift+k\r\nNote=mine\r\n\r\n"
         u"[Insert]\r\nRestoreDelay=500\r\nPlaceholders=0\r\n\r\n[Paste]\r\ngame.exe=Type\r\n\r\n"},
        {"two check boxes on", kFile, kShown,
         With([](SettingsChoice& c) { c.restoreClipboard = c.clipboardHistory = true; }),
         u"[MainForm]\r\nWidth=700\r\n\r\n[hotkey]\r\nkey=ctrl+shift+k\r\nNote=mine\r\n\r\n"
         u"[Insert]\r\nRestoreDelay=500\r\nplaceholders=1\r\nRestoreClipboard=1\r\nClipboardHistory=1\r\n\r\n"
         u"[Paste]\r\ngame.exe=Type\r\n\r\n"},
        // A file without the sections gets them at its end.
        {"into a file without them", u"[MainForm]\r\nWidth=700\r\n", SettingsChoice{},
         SettingsChoice{u"Win+F9", false, true, false},
         u"[MainForm]\r\nWidth=700\r\n\r\n[Hotkey]\r\nKey=Win+F9\r\n\r\n[Insert]\r\nRestoreClipboard=1\r\n\r\n"},
        // Pause is written only over a Key= line: without one the hotkey is Pause already.
        {"back to Pause where the file has no Key=", u"[Hotkey]\r\nNote=mine\r\n", kShown,
         With([](SettingsChoice& c) { c.hotkey.clear(); }), u""},
        {"an empty Key= is Pause", u"[Hotkey]\r\nKey=\r\n", kShown, With([](SettingsChoice& c) { c.hotkey.clear(); }),
         u""},
        {"Pause named where none was", u"", SettingsChoice{}, SettingsChoice{u"Pause"}, u""},
        // A refused value names no key: any other in its place is written, Pause too.
        {"a refused value mended", u"[Hotkey]\r\nKey=Ctrl+\r\n", SettingsChoice{u"Ctrl+"}, SettingsChoice{u"Ctrl+F9"},
         u"[Hotkey]\r\nKey=Ctrl+F9\r\n\r\n"},
        {"a refused value back to Pause", u"[Hotkey]\r\nKey=Ctrl+\r\n", SettingsChoice{u"Ctrl+"}, SettingsChoice{},
         u"[Hotkey]\r\nKey=Pause\r\n\r\n"},
        {"a refused value kept", u"[Hotkey]\r\nKey=Ctrl+\r\n", SettingsChoice{u"Ctrl+"}, SettingsChoice{u"Ctrl+"}, u""},
        // The file edited by hand since the window opened: what it holds as chosen stays as written.
        {"the chosen key written by hand", u"[Hotkey]\r\nKey=ctrl + f9\r\n", SettingsChoice{u"Alt+F9"},
         SettingsChoice{u"Ctrl+F9"}, u""},
        {"the chosen check written by hand", u"[Insert]\r\nClipboardHistory=2\r\n", SettingsChoice{},
         SettingsChoice{u"", false, false, true}, u""},
        {"a check box removed by hand", u"[Insert]\r\nRestoreDelay=500\r\n", SettingsChoice{u"", true},
         SettingsChoice{}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini(c.file);
        const std::u16string before = ini.Text();
        const bool changed = ostrel::ApplySettingsChoice(ini, c.shown, c.chosen);
        EXPECT_EQ(changed, !c.written.empty());
        EXPECT_EQ(ini.Text(), c.written.empty() ? before : std::u16string(c.written));
    }
}

TEST(SameHotkey, ComparesTheKeysNamedNotTheText)
{
    struct Case {
        std::u16string_view a, b;
        bool same;
    } cases[] = {
        {u"ctrl+shift+k", u"Ctrl+Shift+K", true},
        {u"Shift + Ctrl + K", u"Ctrl+Shift+K", true},
        {u"", u"Pause", true},
        {u"  ", u"", true},
        {u"Ctrl+K", u"Ctrl+Shift+K", false},
        {u"Ctrl+", u"Ctrl+", true},  // the same text, refused or not
        {u"Ctrl+", u"", false},
        {u"Ctrl+", u"ctrl+", false},  // a refused value is no key to compare
        {u"F12", u"Pause", false},    // refused, given Pause in its place: still not Pause
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ostrel::SameHotkey(c.a, c.b), c.same)
            << std::string(c.a.begin(), c.a.end()) << " / " << std::string(c.b.begin(), c.b.end());
        EXPECT_EQ(ostrel::SameHotkey(c.b, c.a), c.same);
    }
}

// The grid's frequent row and the shared folders: a changed list is written as Shared1 ... SharedN
// in its order, the keys it had kept in their places, every other Shared key gone, the rest of
// [Library] as it stood.
TEST(ApplySettingsChoice, TheFrequentRowAndTheSharedFoldersAreWrittenInTheirSections)
{
    const std::u16string_view file =
        u"[Library]\r\nShared1=\\\\srv\\team\r\nNote=mine\r\nShared3=S:\\x\r\nshared01=old\r\n";
    IniFile ini(file);
    const SettingsChoice shown{u"", false, false, false, false, ostrel::ParseSharedFolders(ini)};
    EXPECT_EQ(shown.shared, (std::vector<std::u16string>{u"\\\\srv\\team\\", u"S:\\x\\"}));

    SettingsChoice chosen = shown;
    chosen.frequent = true;
    chosen.shared = {u"\\\\srv\\team\\", u"T:\\日本語;案内\\"};
    EXPECT_TRUE(ApplySettingsChoice(ini, shown, chosen));
    EXPECT_EQ(ini.Text(),
              u"[Library]\r\nShared1=\\\\srv\\team\\\r\nNote=mine\r\nShared2=T:\\日本語;案内\\\r\n\r\n"
              u"[Palette]\r\nFrequent=1\r\n\r\n");
    EXPECT_EQ(ostrel::ParseSharedFolders(ini), chosen.shared);

    // All removed: no Shared key is left; the same list again writes nothing.
    SettingsChoice none = chosen;
    none.shared.clear();
    EXPECT_TRUE(ApplySettingsChoice(ini, chosen, none));
    EXPECT_EQ(ini.Text(), u"[Library]\r\nNote=mine\r\n\r\n[Palette]\r\nFrequent=1\r\n\r\n");
    EXPECT_FALSE(ApplySettingsChoice(ini, none, none));
}
