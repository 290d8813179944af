#include "core/TargetTable.h"

#include "core/AsciiCase.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using namespace ostrel;

namespace {

// A name for a failure's message (the names are ASCII; anything else shows as '?').
std::string Narrow(std::u16string_view name)
{
    std::string out;
    for (char16_t c : name) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

TargetIdentity ByClass(std::u16string_view rootClass)
{
    return {.rootClass = std::u16string(rootClass)};
}

TargetIdentity ByExe(std::u16string_view exe)
{
    return {.rootClass = u"SomeWindow", .executables = {std::u16string(exe)}};
}

constexpr TargetTraits kWindowsTerminal{.leftMovesCaret = false, .opensClipboardWithoutWindow = true, .terminal = true};
constexpr TargetTraits kTeraTerm{.chord = PasteChord::AltV, .leftMovesCaret = false, .terminal = true};

}  // namespace

TEST(TargetTable, EachBuiltInRowByClassOrExecutableInAnyAsciiCase)
{
    struct Case {
        TargetIdentity identity;
        TargetTraits traits;
    } cases[] = {
        // Terminals: Shift+Insert for PuTTY, KiTTY, mintty and RLogin, Alt+V for Tera Term, Ctrl+V for
        // the console, Windows Terminal and ConEmu; Left moves no caret in any of them.
        {ByClass(u"PuTTY"), kShiftInsertTerminal},
        {ByClass(u"PUTTY"), kShiftInsertTerminal},
        {ByClass(u"KiTTY"), kShiftInsertTerminal},
        {ByClass(u"mintty"), kShiftInsertTerminal},
        {ByClass(u"VTWin32"), kTeraTerm},
        {ByClass(u"vtwin32"), kTeraTerm},
        {ByExe(u"C:\\Program Files\\RLogin\\RLogin.exe"), kShiftInsertTerminal},
        {ByExe(u"rlogin.EXE"), kShiftInsertTerminal},
        {ByClass(u"ConsoleWindowClass"), kTerminalTarget},
        {ByClass(u"CASCADIA_HOSTING_WINDOW_CLASS"), kWindowsTerminal},
        {ByClass(u"VirtualConsoleClass"), kTerminalTarget},
        // Excel's sheet and its in-cell editor.
        {ByClass(u"EXCEL7"), kSheetTarget},
        {ByClass(u"EXCEL6"), kSheetTarget},
        {{.focusClass = u"EXCEL6", .rootClass = u"XLMAIN"}, kSheetTarget},
        // Remote desktops and virtual machines.
        {ByClass(u"TscShellContainerClass"), kRemoteTarget},
        {ByExe(u"C:\\Windows\\System32\\mstsc.exe"), kRemoteTarget},
        {ByExe(u"C:\\Windows\\System32\\vmconnect.exe"), kRemoteTarget},
        {ByExe(u"vmware.exe"), kRemoteTarget},
        {ByExe(u"VMPLAYER.EXE"), kRemoteTarget},
        {ByExe(u"C:\\Program Files\\Oracle\\VirtualBox\\VirtualBoxVM.exe"), kRemoteTarget},
        // Everything else, among them names that hold a known one or are held in one, a class named
        // as an executable and an executable named as a class.
        {ByClass(u"Notepad"), kOrdinaryTarget},
        {ByClass(u"Edit"), kOrdinaryTarget},
        {ByClass(u"Chrome_RenderWidgetHostHWND"), kOrdinaryTarget},
        {ByClass(u"PuTTYConfigBox"), kOrdinaryTarget},
        {ByClass(u"xPuTTY"), kOrdinaryTarget},
        {ByClass(u"EXCEL"), kOrdinaryTarget},
        {ByClass(u"mstsc.exe"), kOrdinaryTarget},
        {ByExe(u"VTWin32"), kOrdinaryTarget},
        {ByExe(u"C:\\Tools\\notmstsc.exe"), kOrdinaryTarget},
        {ByExe(u"C:\\mstsc.exe\\other.exe"), kOrdinaryTarget},
        {{}, kOrdinaryTarget},
    };
    for (const Case& c : cases) {
        const std::u16string& name = c.identity.executables.empty() ? c.identity.rootClass : c.identity.executables[0];
        EXPECT_EQ(TraitsOfTarget(c.identity), c.traits) << Narrow(name);
    }
}

TEST(TargetTable, TheFocusClassComesBeforeTheRootClassAndBothBeforeTheExecutables)
{
    // A console hosted in a Tera Term-like window, a sheet's editor in a remote desktop's exe ...:
    // the first name that a row knows decides, whatever the order of the rows.
    EXPECT_EQ(TraitsOfTarget({.focusClass = u"EXCEL6", .rootClass = u"VTWin32"}), kSheetTarget);
    EXPECT_EQ(TraitsOfTarget({.focusClass = u"Edit", .rootClass = u"VTWin32"}), kTeraTerm);
    EXPECT_EQ(TraitsOfTarget({.focusClass = u"PuTTY", .rootClass = u"X", .executables = {u"mstsc.exe"}}),
              kShiftInsertTerminal);
    EXPECT_EQ(TraitsOfTarget({.rootClass = u"VTWin32", .executables = {u"mstsc.exe"}}), kTeraTerm);
    // Among the executables, the top-level window's before the focused control's or a UWP app's.
    EXPECT_EQ(TraitsOfTarget({.rootClass = u"X", .executables = {u"RLogin.exe", u"mstsc.exe"}}), kShiftInsertTerminal);
    EXPECT_EQ(TraitsOfTarget({.rootClass = u"ApplicationFrameWindow",
                              .executables = {u"C:\\Windows\\System32\\ApplicationFrameHost.exe", u"", u"mstsc.exe"}}),
              kRemoteTarget);
}

TEST(TargetTable, EachNameIsInOneRow)
{
    // A row added for a name already in the table (in another ASCII case) would never be reached.
    for (size_t i = 0; i < std::size(kTargetTable); ++i)
        for (size_t j = i + 1; j < std::size(kTargetTable); ++j)
            EXPECT_FALSE(kTargetTable[i].on == kTargetTable[j].on &&
                         EqualsIgnoringAsciiCase(kTargetTable[i].name, kTargetTable[j].name))
                << Narrow(kTargetTable[i].name);
}

TEST(PasteRules, GoodLinesInTheirOrderAndEveryUnusableOneCounted)
{
    const std::vector<PasteLine> lines = {
        {u"teraterm.exe", u"Alt+V"},
        {u"class:SomeClass", u"Shift+Insert"},
        {u"CLASS: Other Class ", u" ctrl + v"},  // blanks around the parts, any case
        {u"game.exe", u"Type"},
        {u"vmconnect.exe", u"NONE"},
        {u"app.exe", u"ｃｔｒｌ＋ｓｈｉｆｔ＋Ｖ"},  // full-width, as the hotkey reads it
        {u"term.exe", u"Insert"},                   // a key alone: what a hotkey could not be
        {u"pause.exe", u"Ctrl+Pause"},              // the key itself, not what Windows makes of it
        // Unusable: a key name unknown, no key, two keys, a key that never arrives, no value, no
        // name, a folder, no '='.
        {u"bad1.exe", u"Ctrl+Q+W"},
        {u"bad2.exe", u"Ctrl+"},
        {u"bad3.exe", u"Hyper+V"},
        {u"bad4.exe", u"VK_E7"},
        {u"bad5.exe", u""},
        {u"", u"Alt+V"},
        {u"class:", u"Alt+V"},
        {u"C:\\Tools\\bad6.exe", u"Alt+V"},
        {u"just a line", u"", false},
        {u"typed.exe", u"Typing"},
    };
    const PasteRules read = ParsePasteRules(lines);
    const std::vector<PasteRule> expected = {
        {MatchOn::Exe, u"teraterm.exe", PasteWay::Keys, PasteChord::AltV},
        {MatchOn::Class, u"SomeClass", PasteWay::Keys, PasteChord::ShiftInsert},
        {MatchOn::Class, u"Other Class", PasteWay::Keys, PasteChord::CtrlV},
        {MatchOn::Exe, u"game.exe", PasteWay::Type, {}},
        {MatchOn::Exe, u"vmconnect.exe", PasteWay::None, {}},
        {MatchOn::Exe, u"app.exe", PasteWay::Keys, {kModControl | kModShift, 0x56}},
        {MatchOn::Exe, u"term.exe", PasteWay::Keys, {0, 0x2D}},
        {MatchOn::Exe, u"pause.exe", PasteWay::Keys, {kModControl, kVkPause}},
    };
    EXPECT_EQ(read.rules, expected);
    EXPECT_EQ(read.unusable, 10u);
    EXPECT_EQ(read.firstUnusable, u"bad1.exe=Ctrl+Q+W");

    EXPECT_EQ(ParsePasteRules({{u"just a line", u"", false}}).firstUnusable, u"just a line");
    const PasteRules none = ParsePasteRules({});
    EXPECT_TRUE(none.rules.empty());
    EXPECT_EQ(none.unusable, 0u);
    EXPECT_EQ(PasteRulesNotice(none), u"");
}

TEST(PasteRules, TheFirstMatchingLineWinsOverTheBuiltInRowWhoseOtherTraitsStay)
{
    const std::vector<PasteRule> rules = ParsePasteRules({
                                                             {u"TTERMPRO.EXE", u"Shift+Insert"},
                                                             {u"class:vtwin32", u"Type"},
                                                             {u"game.exe", u"Type"},
                                                             {u"game.exe", u"None"},
                                                             {u"vmconnect.exe", u"None"},
                                                         })
                                             .rules;
    const TargetIdentity teraTerm{.rootClass = u"VTWin32", .executables = {u"C:\\teraterm\\ttermpro.exe"}};
    // The exe's line comes first and matches, though the class's would too; Tera Term stays a terminal.
    TargetTraits expected = kTeraTerm;
    expected.chord = PasteChord::ShiftInsert;
    EXPECT_EQ(TraitsOfTarget(teraTerm, rules), expected);
    expected = kTeraTerm;
    expected.way = PasteWay::Type;
    EXPECT_EQ(TraitsOfTarget({.rootClass = u"VTWin32"}, rules), expected);

    expected = kOrdinaryTarget;
    expected.way = PasteWay::Type;
    EXPECT_EQ(TraitsOfTarget({.rootClass = u"Game", .executables = {u"D:\\Games\\GAME.exe"}}, rules), expected);
    expected = kRemoteTarget;
    expected.way = PasteWay::None;
    EXPECT_EQ(TraitsOfTarget(ByExe(u"vmconnect.exe"), rules), expected);
    // A rule matches the focused control's process as well.
    EXPECT_EQ(TraitsOfTarget({.rootClass = u"Host", .executables = {u"host.exe", u"game.exe"}}, rules).way,
              PasteWay::Type);
    EXPECT_EQ(TraitsOfTarget(ByClass(u"Notepad"), rules), kOrdinaryTarget);
}

TEST(PasteRules, TheNoticeNamesTheFirstLineTheCountAndTheFileAndFitsABalloon)
{
    const PasteRules one = ParsePasteRules({{u"ok.exe", u"Alt+V"}, {u"teraterm.exe", u"Alt+W+"}});
    EXPECT_EQ(PasteRulesNotice(one),
              u"Ostrel.ini の [Paste] の行「teraterm.exe=Alt+W+」は使えないため、無視します。"
              u"Ostrel.ini の [Paste] を直して、Ostrel を起動し直してください。");
    const PasteRules three = ParsePasteRules({{u"a.exe", u"X+Y"}, {u"b", u"", false}, {u"", u"Type"}});
    EXPECT_EQ(PasteRulesNotice(three),
              u"Ostrel.ini の [Paste] の行「a.exe=X+Y」など 3 行は使えないため、無視します。"
              u"Ostrel.ini の [Paste] を直して、Ostrel を起動し直してください。");
    // A long line is quoted by its start.
    const std::u16string notice =
        PasteRulesNotice(ParsePasteRules({{std::u16string(300, u'x') + u".exe", u"Q+W"}, {u"b", u"", false}}));
    EXPECT_LT(notice.size(), 256u);
    EXPECT_NE(notice.find(u"\u2026」など 2 行"), std::u16string::npos);
}
