#include "core/KeyInsert.h"

#include <gtest/gtest.h>

using namespace ostrel;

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

TEST(KeyInsert, RemembersOnlyAnotherProgramsWindowAndInsertsOnlyWhatThereIs)
{
    EXPECT_TRUE(RememberForeground(true, false));
    EXPECT_FALSE(RememberForeground(true, true));  // the palette itself, already in front
    EXPECT_FALSE(RememberForeground(false, false));

    struct Case {
        bool selected, empty, alive;
        InsertSteps steps;
    } cases[] = {
        {true, false, true, InsertSteps::ClipboardHidePaste},
        {true, false, false, InsertSteps::ClipboardAndHide},  // the window was closed meanwhile
        {true, true, true, InsertSteps::Nothing},             // an empty snippet
        {false, false, true, InsertSteps::Nothing},           // no snippet selected
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideInsert(c.selected, c.empty, c.alive), c.steps)
            << "selected " << c.selected << " empty " << c.empty << " alive " << c.alive;
}

TEST(PasteKeystrokes, ReleaseHeldModifiersFirstThenCtrlV)
{
    const std::vector<KeyStroke> ctrlV = {{kVkControl, false}, {kVkV, false}, {kVkV, true}, {kVkControl, true}};
    EXPECT_EQ(PasteKeystrokes({}), ctrlV);

    std::vector<KeyStroke> withShiftAndAlt = {{kVkShift, true}, {kVkMenu, true}};
    withShiftAndAlt.insert(withShiftAndAlt.end(), ctrlV.begin(), ctrlV.end());
    EXPECT_EQ(PasteKeystrokes({kVkShift, kVkMenu}), withShiftAndAlt);
}
