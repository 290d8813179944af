#include "core/KeyPick.h"

#include "core/Texts.h"

#include <gtest/gtest.h>

#include <string>

using namespace ostrel;

namespace {
constexpr unsigned kCtrl = kModControl, kAlt = kModAlt, kShift = kModShift, kWin = kModWin;
}  // namespace

// A press in the key field is what the same combination written as [Hotkey] Key= would be:
// accepted by the name the file is written with, or refused for the file's reason.
TEST(PickKey, APressIsAcceptedOrRefusedAsTheSettingWouldBe)
{
    using S = KeyPick::State;
    struct Case {
        unsigned modifiers, vk;
        S state;
        std::u16string shown;
        HotkeyProblem problem = HotkeyProblem::None;
    } cases[] = {
        {kCtrl | kShift, 'K', S::Accepted, u"Ctrl+Shift+K"},
        {0, 0x13, S::Accepted, u"Pause"},
        // Ctrl with Pause arrives as VK_CANCEL, and is named as the file names it.
        {kCtrl, 0x03, S::Accepted, u"Ctrl+Pause"},
        {kWin | kAlt, 0x78, S::Accepted, u"Alt+Win+F9"},
        {kCtrl, 0xBB, S::Accepted, u"Ctrl+VK_BB"},
        {kShift, 0x91, S::Accepted, u"Shift+ScrollLock"},
        // Refused, each for the file's reason.
        {0, 'A', S::Refused, u"A", HotkeyProblem::TypingKey},
        {kShift, 'A', S::Refused, u"Shift+A", HotkeyProblem::TypingKey},
        {kCtrl | kAlt, 'Q', S::Refused, u"Ctrl+Alt+Q", HotkeyProblem::AltGrKey},
        {0, 0x25, S::Refused, u"Left", HotkeyProblem::EditingKey},
        {kShift, 0x21, S::Refused, u"Shift+PageUp", HotkeyProblem::EditingKey},
        {kCtrl, 'V', S::Refused, u"Ctrl+V", HotkeyProblem::PasteKey},
        {kShift, 0x2D, S::Refused, u"Shift+Insert", HotkeyProblem::PasteKey},
        {0, 0x7B, S::Refused, u"F12", HotkeyProblem::F12Alone},
        {0, 0xE5, S::Refused, u"VK_E5", HotkeyProblem::NeverArrives},
        // Modifiers alone wait for the key.
        {kCtrl | kShift, 0x10, S::Modifiers, u"Ctrl+Shift+"},
        {kCtrl, 0xA2, S::Modifiers, u"Ctrl+"},
        {kWin, 0x5B, S::Modifiers, u"Win+"},
        {0, 0x12, S::Modifiers, u""},
    };
    for (const Case& c : cases) {
        const KeyPick pick = PickKey(c.modifiers, c.vk);
        SCOPED_TRACE(std::string(c.shown.begin(), c.shown.end()));
        EXPECT_EQ(pick.state, c.state);
        EXPECT_EQ(pick.shown, c.shown);
        EXPECT_EQ(pick.reason, HotkeyProblemReason(c.problem));
        if (c.state == S::Accepted) {
            const HotkeySetting read = ParseHotkey(pick.shown);
            EXPECT_EQ(read.problem, HotkeyProblem::None);
            EXPECT_EQ(HotkeyName(read.key), pick.shown) << "read back as the same key";
        }
    }
}

TEST(KeyFieldText, AValueIsShownByItsKeysNameOrAsWrittenWhenRefused)
{
    EXPECT_EQ(KeyFieldText(u""), u"Pause");
    EXPECT_EQ(KeyFieldText(u"  ctrl + shift + k "), u"Ctrl+Shift+K");
    EXPECT_EQ(KeyFieldText(u"Ｃｔｒｌ＋Ｆ９"), u"Ctrl+F9");
    EXPECT_EQ(KeyFieldText(u"vk_bb+ctrl"), u"Ctrl+VK_BB");
    EXPECT_EQ(KeyFieldText(u"Ctrl+V"), u"Ctrl+V");
    EXPECT_EQ(KeyFieldText(u"Hyper+X"), u"Hyper+X");
}
