#include "core/KeyInsert.h"

#include "core/Texts.h"

#include <gtest/gtest.h>

#include <string>

using namespace ostrel;

// All six pairs of focus and key are listed, so a change to any one of them shows up here. Only
// Enter depends on the focus.
TEST(PaletteKeyAction, EnterActsWhereTheFocusIsAndEscapeAlwaysGivesBack)
{
    struct Case {
        PaletteFocus focus;
        PaletteKey key;
        KeyAction action;
    } cases[] = {
        {PaletteFocus::Grid, PaletteKey::Enter, KeyAction::LoadCategoryThenList},
        {PaletteFocus::List, PaletteKey::Enter, KeyAction::InsertSelected},
        {PaletteFocus::Other, PaletteKey::Enter, KeyAction::None},  // a button takes Enter as its click
        {PaletteFocus::Grid, PaletteKey::Escape, KeyAction::HideAndGiveBack},
        {PaletteFocus::List, PaletteKey::Escape, KeyAction::HideAndGiveBack},
        {PaletteFocus::Other, PaletteKey::Escape, KeyAction::HideAndGiveBack},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaletteKeyAction(c.focus, c.key), c.action)
            << "focus " << static_cast<int>(c.focus) << " key " << static_cast<int>(c.key);
}

// The first flag tells whether a window is in front, the second whether that window is the
// palette. Keep leaves the earlier target in place; remembering at that moment would make the
// palette its own paste target. The pair false, true is not listed, since a missing window cannot
// be the palette.
TEST(KeyInsert, TheHotkeyRemembersAnotherProgramsWindowKeepsItOverThePaletteAndForgetsItOverNothing)
{
    EXPECT_EQ(ForegroundAtHotkey(true, false), AtHotkey::Remember);
    EXPECT_EQ(ForegroundAtHotkey(true, true), AtHotkey::Keep);  // the palette itself, already in front
    EXPECT_EQ(ForegroundAtHotkey(false, false), AtHotkey::Forget);
}

TEST(KeyInsert, KeysGoOnlyToAProcessNoHigherThanOursAndARefusedQueryCountsAsHigher)
{
    // The two entries without a number leave the level at its default, so the read result has to
    // decide their cases, not the level.
    const Integrity medium{IntegrityRead::Level, 0x2000}, high{IntegrityRead::Level, 0x3000},
        system{IntegrityRead::Level, 0x4000}, low{IntegrityRead::Level, 0x1000},
        unsupported{IntegrityRead::NotSupported}, denied{IntegrityRead::Denied};
    // A refused query on the target counts before any levels are compared, hence NotQueryable even
    // when our own level is unknown. Between two levels the target is Elevated only if its number
    // is greater: 0x3000 against our 0x2000 is, 0x3000 against 0x3000 is not.
    struct Case {
        const char* name;
        Integrity ours, target;
        TargetState state;
    } cases[] = {
        {"same level", medium, medium, TargetState::Reachable},
        {"lower", medium, low, TargetState::Reachable},
        {"an administrator's", medium, high, TargetState::Elevated},
        {"a service's", high, system, TargetState::Elevated},
        {"ours elevated too", high, high, TargetState::Reachable},
        {"token refused", medium, denied, TargetState::NotQueryable},
        {"token refused, ours unknown", unsupported, denied, TargetState::NotQueryable},
        // A system without levels (the query not supported) has none that could stop the keys.
        {"no levels", unsupported, unsupported, TargetState::Reachable},
        {"no level for the target", medium, unsupported, TargetState::Reachable},
        // Our own level unread: taken as medium.
        {"ours unread, target high", unsupported, high, TargetState::Elevated},
        {"ours unread, target medium", denied, medium, TargetState::Reachable},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareIntegrity(c.ours, c.target), c.state) << c.name;
}

TEST(KeyInsert, EachInsertPastesOrLeavesTheTextOnTheClipboardAndSaysWhy)
{
    using S = InsertSteps;
    using N = InsertNotice;
    // Having nothing to insert is settled first: without a selection, or with an empty snippet,
    // even an Elevated or missing target brings no notice. After that the target alone picks the
    // result. None and Gone share one, and so do Elevated and NotQueryable.
    struct Case {
        const char* name;
        bool selected, empty;
        TargetState target;
        InsertDecision decision;
    } cases[] = {
        {"a window to paste into", true, false, TargetState::Reachable, {S::ClipboardPaste, N::None}},
        {"nothing in front at the hotkey", true, false, TargetState::None, {S::ClipboardOnly, N::NoTarget}},
        {"the window closed meanwhile", true, false, TargetState::Gone, {S::ClipboardOnly, N::NoTarget}},
        {"an administrator's window", true, false, TargetState::Elevated, {S::ClipboardGiveBack, N::RunsAsAdmin}},
        {"a process that cannot be queried",
         true,
         false,
         TargetState::NotQueryable,
         {S::ClipboardGiveBack, N::RunsAsAdmin}},
        {"an empty snippet", true, true, TargetState::Reachable, {S::Nothing, N::None}},
        {"an empty snippet, no window", true, true, TargetState::None, {S::Nothing, N::None}},
        {"no snippet selected", false, false, TargetState::Elevated, {S::Nothing, N::None}},
    };
    for (const auto& c : cases) EXPECT_EQ(DecideInsert(c.selected, c.empty, c.target), c.decision) << c.name;

    // After the switch: the keys are sent only to a window that came to the front.
    EXPECT_EQ(NoticeAfterPaste(true, true), N::None);
    // The first flag is whether the window came to the front, the second whether the keys were
    // sent. Both failed here, and the switch is reported because it is the earlier step.
    EXPECT_EQ(NoticeAfterPaste(false, false), N::SwitchFailed);
    EXPECT_EQ(NoticeAfterPaste(true, false), N::KeysNotSent);

    // The drag's fallback pastes whatever the window, and tells only of an administrator's.
    EXPECT_EQ(NoticeAfterDragPaste(TargetState::Reachable), N::None);
    EXPECT_EQ(NoticeAfterDragPaste(TargetState::Elevated), N::RunsAsAdmin);
    // A refused query is worded like an administrator's window, just as in DecideInsert.
    EXPECT_EQ(NoticeAfterDragPaste(TargetState::NotQueryable), N::RunsAsAdmin);
}

TEST(KeyInsert, TheAdministratorNoticeNamesTheProgramByItsFileThenItsTitle)
{
    const auto admin = [](std::u16string_view path, std::u16string_view title) {
        return InsertNoticeText(InsertNotice::RunsAsAdmin, path, title);
    };
    EXPECT_EQ(admin(u"C:\\Program Files\\Tool\\regedit.exe", u"Registry Editor"),
              u"「regedit.exe」は管理者として実行されているため、貼り付けられません。"
              u"テキストはクリップボードにあります。Ctrl+V で貼り付けてください。");
    EXPECT_EQ(admin(u"", u"管理者: コマンド プロンプト"), texts::InsertRunsAsAdmin(u"管理者: コマンド プロンプト"));
    EXPECT_EQ(admin(u"Z:/opt/tool.exe", u""), texts::InsertRunsAsAdmin(u"tool.exe"));
    EXPECT_EQ(admin(u"", u""), texts::InsertRunsAsAdmin(texts::kSomeProgram));
    // A long name is shortened; the sentence after it stays whole within a balloon's 255.
    const std::u16string longText = admin(std::u16string(300, u'x') + u".exe", u"");
    EXPECT_LE(longText.size(), 255u);
    EXPECT_NE(longText.find(u"x\u2026」は管理者"), std::u16string::npos);

    EXPECT_EQ(InsertNoticeText(InsertNotice::SwitchFailed, u"a.exe", u"A"),
              u"貼り付け先のウィンドウに切り替えられませんでした。"
              u"テキストはクリップボードにあります。Ctrl+V で貼り付けてください。");
    for (InsertNotice n : {InsertNotice::NoTarget, InsertNotice::KeysNotSent, InsertNotice::TypeTooLong,
                           InsertNotice::TypeLines, InsertNotice::TypeStopped, InsertNotice::PasteOff}) {
        const std::u16string text = InsertNoticeText(n, u"", u"");
        EXPECT_NE(text.find(texts::kOnClipboard), std::u16string::npos) << static_cast<int>(n);
        EXPECT_LE(text.size(), 255u) << static_cast<int>(n);
    }
    // A program that [Paste] gives None is named as an administrator's is.
    EXPECT_EQ(InsertNoticeText(InsertNotice::PasteOff, u"C:\\vm\\vmconnect.exe", u"VM"),
              u"「vmconnect.exe」には Ostrel.ini の [Paste] の設定により貼り付けません。"
              u"テキストはクリップボードにあります。Ctrl+V で貼り付けてください。");
    EXPECT_EQ(InsertNoticeText(InsertNotice::None, u"a.exe", u"A"), u"");
}

namespace {

// A layout that knows no key: every scan code comes from the fixed table.
std::uint32_t NoLayout(std::uint16_t)
{
    // Zero is the answer for "no scan code", which makes PasteKeystrokes fall back for that key.
    return 0;
}

// The last member of a KeyStroke is true for a release; Up and Down differ in nothing else.
KeyStroke Up(std::uint16_t vk, std::uint16_t scan, bool extended = false)
{
    return {vk, scan, extended, true};
}
KeyStroke Down(std::uint16_t vk, std::uint16_t scan, bool extended = false)
{
    return {vk, scan, extended, false};
}

// The modifier goes down first and comes up last, so that V is pressed and released while Ctrl is
// down.
const std::vector<KeyStroke> kCtrlV = {Down(kVkControl, 0x1D), Down(kVkV, 0x2F), Up(kVkV, 0x2F), Up(kVkControl, 0x1D)};
// Only Insert carries the extended flag. Without it, 0x52 is the number pad's 0.
const std::vector<KeyStroke> kShiftInsert = {Down(kVkShift, 0x2A), Down(kVkInsert, 0x52, true),
                                             Up(kVkInsert, 0x52, true), Up(kVkShift, 0x2A)};

// Takes the first list by value, so the releases in the case table stay unchanged when it is used
// for both chords.
std::vector<KeyStroke> Then(std::vector<KeyStroke> first, const std::vector<KeyStroke>& chord)
{
    first.insert(first.end(), chord.begin(), chord.end());
    return first;
}

}  // namespace

// A modifier still held from the hotkey would join the chord and turn Ctrl+V into, say,
// Ctrl+Shift+V, so the releases come before it. Each names the sided key: right Ctrl shares scan
// code 0x1D with the left one and differs by the extended flag, while right Shift has a code of
// its own, 0x36.
TEST(PasteKeystrokes, EachHeldModifierIsReleasedByItsOwnSideThenTheChordIsTyped)
{
    struct Case {
        const char* name;
        std::vector<std::uint16_t> held;
        // In the order of the held keys. Nothing after the chord presses them again.
        std::vector<KeyStroke> releases;
    } cases[] = {
        {"none held", {}, {}},
        {"left Shift", {kVkLShift}, {Up(kVkLShift, 0x2A)}},
        {"right Shift", {kVkRShift}, {Up(kVkRShift, 0x36)}},
        {"right Ctrl", {kVkRControl}, {Up(kVkRControl, 0x1D, true)}},
        {"AltGr: right Alt with left Ctrl", {kVkLControl, kVkRMenu}, {Up(kVkLControl, 0x1D), Up(kVkRMenu, 0x38, true)}},
        {"left Alt", {kVkLMenu}, {Up(kVkLMenu, 0x38)}},
        {"left Win", {kVkLWin}, {Up(kVkLWin, 0x5B, true)}},
        {"right Win", {kVkRWin}, {Up(kVkRWin, 0x5C, true)}},
        {"both Shifts and right Ctrl",
         {kVkLShift, kVkRShift, kVkRControl},
         {Up(kVkLShift, 0x2A), Up(kVkRShift, 0x36), Up(kVkRControl, 0x1D, true)}},
        {"Shift, Alt and Win",
         {kVkRShift, kVkLMenu, kVkLWin},
         {Up(kVkRShift, 0x36), Up(kVkLMenu, 0x38), Up(kVkLWin, 0x5B, true)}},
    };
    // The releases do not depend on the chord. With Shift held, Shift+Insert still lets go of the
    // sided Shift first and then presses the general one.
    for (const auto& c : cases) {
        EXPECT_EQ(PasteKeystrokes(c.held, PasteChord::CtrlV, NoLayout), Then(c.releases, kCtrlV)) << c.name;
        EXPECT_EQ(PasteKeystrokes(c.held, PasteChord::ShiftInsert, NoLayout), Then(c.releases, kShiftInsert)) << c.name;
    }
}

TEST(PasteKeystrokes, AChordOfTheTargetTableOrAUserRuleHasItsModifiersInOrderAroundItsKey)
{
    // Tera Term's Alt+V: the left Alt's code, not extended (the right Alt is).
    EXPECT_EQ(PasteKeystrokes({kVkLShift}, PasteChord::AltV, NoLayout),
              (std::vector<KeyStroke>{Up(kVkLShift, 0x2A), Down(kVkMenu, 0x38), Down(kVkV, 0x2F), Up(kVkV, 0x2F),
                                      Up(kVkMenu, 0x38)}));
    // Every modifier of a rule's chord, Ctrl, Alt, Shift, Win down and back up in reverse; a key
    // of the editing block extended.
    EXPECT_EQ(
        PasteKeystrokes({}, {kModWin | kModShift | kModAlt | kModControl, 0x2E}, NoLayout),
        (std::vector<KeyStroke>{Down(kVkControl, 0x1D), Down(kVkMenu, 0x38), Down(kVkShift, 0x2A),
                                Down(kVkLWin, 0x5B, true), Down(0x2E, 0x53, true), Up(0x2E, 0x53, true),
                                Up(kVkLWin, 0x5B, true), Up(kVkShift, 0x2A), Up(kVkMenu, 0x38), Up(kVkControl, 0x1D)}));
    // A key alone; the layout's scan code for a key the fixed table does not know.
    const ScanMapping layout = [](std::uint16_t vk) -> std::uint32_t { return vk == 0x78 ? 0x43 : 0; };
    EXPECT_EQ(PasteKeystrokes({}, {0, 0x78}, layout), (std::vector<KeyStroke>{Down(0x78, 0x43), Up(0x78, 0x43)}));
}

TEST(PasteKeystrokes, TheLayoutsScanCodesComeFirstAndInsertAndLeftStayTheExtendedKeys)
{
    // A layout where V sits elsewhere (Dvorak: 0x34), right Ctrl reported with its 0xE0 prefix,
    // and Insert and Left without it (the number pad's 0 and 4 share the codes), as Wine reports
    // them.
    const ScanMapping layout = [](std::uint16_t vk) -> std::uint32_t {
        switch (vk) {
            case kVkV:
                return 0x34;
            case kVkRControl:
                return 0xE01D;
            case kVkInsert:
                return 0x52;
            case kVkLeft:
                return 0x4B;
            case kVkControl:
                return 0x1D;
            default:
                return 0;
        }
    };
    EXPECT_EQ(PasteKeystrokes({kVkRControl}, PasteChord::CtrlV, layout),
              (std::vector<KeyStroke>{Up(kVkRControl, 0x1D, true), Down(kVkControl, 0x1D), Down(kVkV, 0x34),
                                      Up(kVkV, 0x34), Up(kVkControl, 0x1D)}));
    EXPECT_EQ(PasteKeystrokes({}, PasteChord::ShiftInsert, layout), kShiftInsert);
    // The caret's way back: the arrow of the editing block, never the number pad's 4.
    EXPECT_EQ(Keystroke(kVkLeft, false, layout), Down(kVkLeft, 0x4B, true));
    EXPECT_EQ(Keystroke(kVkLeft, true, layout), Up(kVkLeft, 0x4B, true));
    // The fixed table also stands in when no mapping is given.
    EXPECT_EQ(PasteKeystrokes({}, PasteChord::CtrlV, nullptr), kCtrlV);
    EXPECT_EQ(Keystroke(kVkLeft, false, NoLayout), Down(kVkLeft, 0x4B, true));
}

TEST(AfterForegroundBack, WaitsForTheRememberedControlThenSendsToAnotherAndToNoneNever)
{
    using ostrel::FocusNow;
    using ostrel::FocusStep;
    // With no remembered control the keys go out whatever the focus is, and with the remembered
    // one focused they go out whether or not the bound has passed. Only the other cases depend on
    // the bound: before it they wait, after it a different control still gets the keys, while no
    // focus at all ends the attempt.
    struct Case {
        bool known;
        FocusNow now;
        bool boundPassed;
        FocusStep step;
    } cases[] = {
        {false, FocusNow::None, false, FocusStep::Send},  // nothing seen at the hotkey: as ever
        {false, FocusNow::Other, true, FocusStep::Send},
        {true, FocusNow::Remembered, false, FocusStep::Send},
        {true, FocusNow::None, false, FocusStep::Wait},  // a browser restoring its focus late
        {true, FocusNow::Other, false, FocusStep::Wait},
        {true, FocusNow::Other, true, FocusStep::Send},  // the program moved it
        {true, FocusNow::None, true, FocusStep::GiveUp},
        {true, FocusNow::Remembered, true, FocusStep::Send},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ostrel::AfterForegroundBack(c.known, c.now, c.boundPassed), c.step)
            << c.known << static_cast<int>(c.now) << c.boundPassed;
    // This text differs from the SwitchFailed one because the window did come to the front; only a
    // place to type is missing. The program's name and title are passed but do not appear.
    EXPECT_EQ(ostrel::InsertNoticeText(ostrel::InsertNotice::NoFocus, u"a.exe", u"A"),
              u"貼り付け先のウィンドウで入力する場所が見つかりませんでした。テキストはクリップボードにあります。Ctrl+V "
              u"で貼り付けてください。");
}
