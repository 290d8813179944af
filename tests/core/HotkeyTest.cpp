#include "core/Hotkey.h"

#include "core/Texts.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

using namespace ostrel;

namespace {

constexpr unsigned kCtrl = kModControl, kAlt = kModAlt, kShift = kModShift, kWin = kModWin;
constexpr Hotkey kDefault{0, kVkPause};

}  // namespace

TEST(ParseHotkey, EveryKeyFamilyEveryRefusalAndEveryForm)
{
    using P = HotkeyProblem;
    struct Case {
        std::u16string value;
        Hotkey key;  // the default where refused
        P problem = P::None;
        bool isDefault = false;
    } cases[] = {
        // Nothing written: the default, said so.
        {u"", kDefault, P::None, true},
        {u"   ", kDefault, P::None, true},
        {u"\t\u3000 ", kDefault, P::None, true},
        {u"Pause", kDefault},  // written, though the default
        // Letters and digits, with a modifier that keeps them from typing.
        {u"Ctrl+A", {kCtrl, 0x41}},
        {u"Alt+Z", {kAlt, 0x5A}},
        {u"Win+M", {kWin, 0x4D}},
        {u"Ctrl+Shift+0", {kCtrl | kShift, 0x30}},
        {u"Alt+9", {kAlt, 0x39}},
        // Function keys.
        {u"F1", {0, 0x70}},
        {u"Ctrl+Shift+F9", {kCtrl | kShift, 0x78}},
        {u"Shift+F12", {kShift, 0x7B}},
        {u"F13", {0, 0x7C}},
        {u"F24", {0, 0x87}},
        // Named keys, alone: none of them types.
        {u"ScrollLock", {0, 0x91}},
        {u"Insert", {0, 0x2D}},
        {u"Ctrl+Delete", {kCtrl, 0x2E}},
        {u"Alt+Home", {kAlt, 0x24}},
        {u"Win+End", {kWin, 0x23}},
        {u"Ctrl+Shift+PageUp", {kCtrl | kShift, 0x21}},
        {u"Alt+PageDown", {kAlt, 0x22}},
        {u"Ctrl+Up", {kCtrl, 0x26}},
        {u"Ctrl+Alt+Down", {kCtrl | kAlt, 0x28}},
        {u"Win+Left", {kWin, 0x25}},
        {u"Ctrl+Right", {kCtrl, 0x27}},
        {u"Ctrl+Tab", {kCtrl, 0x09}},
        {u"Ctrl+Apps", {kCtrl, 0x5D}},
        {u"Ctrl+Alt+F5", {kCtrl | kAlt, 0x74}},  // not a typing key: no AltGr character
        {u"Win+Ctrl+Alt+Q", {kCtrl | kAlt | kWin, 0x51}},
        {u"Ctrl+Shift+V", {kCtrl | kShift, 0x56}},  // not the paste chord itself
        {u"Ctrl+Insert", {kCtrl, 0x2D}},
        {u"Ctrl+Shift+Space", {kCtrl | kShift, 0x20}},  // the example of the notice
        {u"Alt+Pause", {kAlt, kVkPause}},
        // The number pad's digits.
        {u"Ctrl+Num0", {kCtrl, 0x60}},
        {u"Win+Num9", {kWin, 0x69}},
        // Ctrl+Pause is VK_CANCEL, however the Pause key is written.
        {u"Ctrl+Pause", {kCtrl, kVkCancel}},
        {u"Ctrl+Shift+Pause", {kCtrl | kShift, kVkCancel}},
        {u"Ctrl+VK_13", {kCtrl, kVkCancel}},
        // VK_xx: one or two hex digits, any case.
        {u"Ctrl+VK_BB", {kCtrl, 0xBB}},
        {u"Ctrl+vk_bb", {kCtrl, 0xBB}},
        {u"VK_3", {0, kVkCancel}},
        {u"VK_07", {0, 0x07}},
        {u"VK_0c", {0, 0x0C}},
        {u"VK_A6", {0, 0xA6}},  // the first code past the left and right modifier keys
        {u"VK_C1", {0, 0xC1}},  // past the first symbol keys
        {u"VK_E1", {0, 0xE1}},
        {u"VK_FE", {0, 0xFE}},
        {u"Ctrl+VK_6A", {kCtrl, 0x6A}},
        {u"VK_70", {0, 0x70}},  // F1 by its code
        // Case, blanks anywhere, full-width forms.
        {u"cTrL+pAuSe", {kCtrl, kVkCancel}},
        {u"ctrl+PAGEDOWN", {kCtrl, 0x22}},
        {u" Ctrl + Shift + F9 ", {kCtrl | kShift, 0x78}},
        {u"Alt+Page Up", {kAlt, 0x21}},
        {u"\tScroll\u3000Lock\t", {0, 0x91}},
        {u"C t r l+F 1 0", {kCtrl, 0x79}},
        {u"Ｃｔｒｌ＋Ｆ９", {kCtrl, 0x78}},
        {u"ｃｔｒｌ\u3000＋\u3000ｓｈｉｆｔ＋ＳＰＡＣＥ", {kCtrl | kShift, 0x20}},
        {u"Ａｌｔ＋ＶＫ＿ｂｂ", {kAlt, 0xBB}},
        {u"Ｗｉｎ+Ｎｕｍ５", {kWin, 0x65}},
        // Repeated modifiers, modifiers after the key, the same key twice.
        {u"Ctrl+Ctrl+A", {kCtrl, 0x41}},
        {u"A+Ctrl", {kCtrl, 0x41}},
        {u"Shift+F9+Ctrl+Shift", {kCtrl | kShift, 0x78}},
        {u"F9+F9", {0, 0x78}},
        // Unknown names, empty parts among them.
        {u"Ctrl+Foo", kDefault, P::UnknownName},
        {u"Control+A", kDefault, P::UnknownName},
        {u"Ctrl++A", kDefault, P::UnknownName},
        {u"+A", kDefault, P::UnknownName},
        {u"A+", kDefault, P::UnknownName},  // an empty part after the key
        {u"Ctrl+A+", kDefault, P::UnknownName},
        {u"+", kDefault, P::UnknownName},
        {u"Ctrl+F0", kDefault, P::UnknownName},
        {u"Ctrl+F01", kDefault, P::UnknownName},
        {u"Ctrl+F25", kDefault, P::UnknownName},
        {u"Ctrl+Num10", kDefault, P::UnknownName},
        {u"Ctrl+AB", kDefault, P::UnknownName},
        {u"Ctrl+あ", kDefault, P::UnknownName},
        {u"Ctrl+Foo+A+B", kDefault, P::UnknownName},    // before two keys
        {u"Ctrl+Foo+Shift", kDefault, P::UnknownName},  // before no key
        // VK_xx that is no key here: bad hex, too long, out of range, a modifier, a mouse button.
        {u"Ctrl+VK_", kDefault, P::UnknownName},
        {u"Ctrl+VK_G1", kDefault, P::UnknownName},
        {u"Ctrl+VK_123", kDefault, P::UnknownName},
        {u"Ctrl+VK_0x13", kDefault, P::UnknownName},
        {u"Ctrl+VK_00", kDefault, P::UnknownName},
        {u"Ctrl+VK_FF", kDefault, P::UnknownName},
        {u"Ctrl+VK_10", kDefault, P::UnknownName},
        {u"Ctrl+VK_11", kDefault, P::UnknownName},
        {u"Ctrl+VK_12", kDefault, P::UnknownName},
        {u"Ctrl+VK_A0", kDefault, P::UnknownName},
        {u"Ctrl+VK_a5", kDefault, P::UnknownName},
        {u"Ctrl+VK_5B", kDefault, P::UnknownName},
        {u"Ctrl+VK_5c", kDefault, P::UnknownName},
        {u"Ctrl+VK_01", kDefault, P::UnknownName},
        {u"Ctrl+VK_2", kDefault, P::UnknownName},
        {u"Ctrl+VK_04", kDefault, P::UnknownName},
        {u"Ctrl+VK_05", kDefault, P::UnknownName},
        {u"Ctrl+VK_06", kDefault, P::UnknownName},
        // No key.
        {u"Ctrl+Shift", kDefault, P::NoKey},
        {u"Ctrl+", kDefault, P::NoKey},
        {u"Shift", kDefault, P::NoKey},
        {u"Ctrl+Alt+Shift+Win+", kDefault, P::NoKey},
        {u"Ｃｔｒｌ＋", kDefault, P::NoKey},
        // Two keys.
        {u"A+B", kDefault, P::TwoKeys},
        {u"Ctrl+F9+F10", kDefault, P::TwoKeys},
        {u"Pause+ScrollLock", kDefault, P::TwoKeys},
        // F12 with no modifier at all.
        {u"F12", kDefault, P::F12Alone},
        {u"f 1 2", kDefault, P::F12Alone},
        {u"VK_7B", kDefault, P::F12Alone},
        // A typing key without Ctrl, Alt or Win; Shift still types.
        {u"A", kDefault, P::TypingKey},
        {u"Shift+A", kDefault, P::TypingKey},
        {u"1", kDefault, P::TypingKey},
        {u"Num5", kDefault, P::TypingKey},
        {u"Shift+Num5", kDefault, P::TypingKey},
        {u"Space", kDefault, P::TypingKey},
        {u"Shift+Space", kDefault, P::TypingKey},
        {u"VK_6A", kDefault, P::TypingKey},  // the number pad's *
        {u"VK_6F", kDefault, P::TypingKey},  // and its /
        {u"VK_BA", kDefault, P::TypingKey},
        {u"Shift+VK_C0", kDefault, P::TypingKey},
        {u"VK_DB", kDefault, P::TypingKey},
        {u"VK_DF", kDefault, P::TypingKey},
        {u"VK_E2", kDefault, P::TypingKey},
        // Codes no key press is delivered as.
        {u"VK_E5", kDefault, P::NeverArrives},
        {u"Ctrl+VK_E7", kDefault, P::NeverArrives},
        // Ctrl+Alt with a typing key: AltGr's characters on many keyboards.
        {u"Ctrl+Alt+Q", kDefault, P::AltGrKey},
        {u"Ctrl+Alt+Shift+2", kDefault, P::AltGrKey},
        {u"Alt+Ctrl+VK_BB", kDefault, P::AltGrKey},
        // Moving and editing keys alone or with Shift.
        {u"Tab", kDefault, P::EditingKey},
        {u"Shift+Up", kDefault, P::EditingKey},
        {u"Delete", kDefault, P::EditingKey},
        {u"Home", kDefault, P::EditingKey},
        {u"Shift+End", kDefault, P::EditingKey},
        {u"PageDown", kDefault, P::EditingKey},
        {u"Apps", kDefault, P::EditingKey},
        {u"VK_0D", kDefault, P::EditingKey},        // Enter
        {u"Shift+VK_08", kDefault, P::EditingKey},  // Backspace
        {u"VK_1B", kDefault, P::EditingKey},        // Escape
        // What Ostrel sends to paste.
        {u"Ctrl+V", kDefault, P::PasteKey},
        {u"Shift+Insert", kDefault, P::PasteKey},
    };
    for (const auto& c : cases) {
        const HotkeySetting s = ParseHotkey(c.value);
        const std::string what = testing::PrintToString(c.value);
        EXPECT_EQ(s.problem, c.problem) << what;
        EXPECT_EQ(s.key.modifiers, c.key.modifiers) << what;
        EXPECT_EQ(s.key.vk, c.key.vk) << what;
        EXPECT_EQ(s.isDefault, c.isDefault) << what;
    }
}

TEST(HotkeyName, CanonicalAndReadBackAsTheSameHotkey)
{
    struct Case {
        Hotkey key;
        std::u16string name;
    } cases[] = {
        {{kCtrl | kShift, 0x78}, u"Ctrl+Shift+F9"},
        {{0, kVkPause}, u"Pause"},
        {{kCtrl, kVkCancel}, u"Ctrl+Pause"},
        {{0, kVkCancel}, u"VK_03"},
        {{0, 0xBB}, u"VK_BB"},
        {{0, 0x0C}, u"VK_0C"},
        {{kWin | kShift | kAlt | kCtrl, 0x41}, u"Ctrl+Alt+Shift+Win+A"},
        {{kAlt, 0x39}, u"Alt+9"},
        {{kCtrl, 0x60}, u"Ctrl+Num0"},
        {{kWin, 0x69}, u"Win+Num9"},
        {{0, 0x70}, u"F1"},
        {{0, 0x87}, u"F24"},
        {{0, 0x21}, u"PageUp"},
        {{0, 0x91}, u"ScrollLock"},
        {{kCtrl | kShift, 0x20}, u"Ctrl+Shift+Space"},
        {{0x4000 | kCtrl, 0x41}, u"Ctrl+A"},  // MOD_NOREPEAT is no modifier of the name
    };
    for (const auto& c : cases) EXPECT_EQ(HotkeyName(c.key), c.name);

    // A sample read back.
    for (const Hotkey& key : {Hotkey{kCtrl | kShift, 0x78}, Hotkey{kCtrl, kVkCancel}, Hotkey{}, Hotkey{0, 0x03},
                              Hotkey{kAlt, 0xBB}, Hotkey{kWin | kCtrl, 0x65}})
        EXPECT_EQ(ParseHotkey(HotkeyName(key)).key, key) << testing::PrintToString(HotkeyName(key));

    // Every hotkey that a value can give, every key code under every set of modifiers.
    const char16_t hex[] = u"0123456789ABCDEF";
    for (unsigned vk = 0; vk <= 0xFF; ++vk)
        for (unsigned modifiers = 0; modifiers < 0x10; ++modifiers) {
            std::u16string value = u"VK_";
            value += hex[vk / 16];
            value += hex[vk % 16];
            value += modifiers & kCtrl ? u"+Ctrl" : u"";
            value += modifiers & kAlt ? u"+Alt" : u"";
            value += modifiers & kShift ? u"+Shift" : u"";
            value += modifiers & kWin ? u"+Win" : u"";
            const HotkeySetting s = ParseHotkey(value);
            if (s.problem != HotkeyProblem::None) continue;
            const HotkeySetting back = ParseHotkey(HotkeyName(s.key));
            EXPECT_EQ(back.problem, HotkeyProblem::None) << testing::PrintToString(value);
            EXPECT_EQ(back.key, s.key) << testing::PrintToString(value);
        }
}

TEST(HotkeyNotice, EveryProblemHasAReasonAndEveryTextFitsTheBalloon)
{
    std::set<std::u16string> reasons;
    for (const HotkeyProblem problem : kHotkeyProblems) {
        const std::u16string reason = HotkeyProblemReason(problem);
        if (problem == HotkeyProblem::None) {
            EXPECT_TRUE(reason.empty());
            continue;
        }
        EXPECT_FALSE(reason.empty()) << static_cast<int>(problem);
        EXPECT_TRUE(reasons.insert(reason).second) << "one reason for two problems: " << static_cast<int>(problem);
        // The longest value shown, with a reason and the longest ending, fits.
        const HotkeySetting refused{Hotkey{}, problem, false};
        for (bool pause : {true, false})
            EXPECT_LT(HotkeyNotice(std::u16string(1000, u'W'), refused, {pause, false}).size(), 250u);
    }
    EXPECT_EQ(reasons.size(), std::size(kHotkeyProblems) - 1);
    const HotkeySetting longest{{kCtrl | kAlt | kShift | kWin, 0x91}, HotkeyProblem::None, false};
    EXPECT_LT(HotkeyNotice(u"", longest, {false, false}).size(), 250u);
    EXPECT_LE(std::char_traits<char16_t>::length(texts::kHotkeyNoticeTitle), 63u);

    // A long value is quoted by its start, 40 characters with the ellipsis, never half a
    // surrogate pair.
    const std::u16string reason = HotkeyProblemReason(HotkeyProblem::UnknownName);
    const std::u16string longValue = std::u16string(38, u'x') + u"\U0001F600yz";
    EXPECT_EQ(texts::HotkeyInvalid(longValue, reason),
              texts::HotkeyInvalid(std::u16string(38, u'x') + u"\u2026", reason));
    const std::u16string fortyOne = std::u16string(37, u'x') + u"\U0001F600yz";
    EXPECT_EQ(texts::HotkeyInvalid(fortyOne, reason),
              texts::HotkeyInvalid(std::u16string(37, u'x') + u"\U0001F600\u2026", reason));
    const std::u16string forty(40, u'x');
    EXPECT_NE(texts::HotkeyInvalid(forty, reason).find(u"「" + forty + u"」"), std::u16string::npos) << "shown whole";
}

TEST(HotkeyNotice, TellsWhatHappenedToTheValueAndWhichKeyWorksNow)
{
    // Both end by saying where the key is chosen now.
    const std::u16string chooseAnother = u"アイコンをダブルクリックすると設定が開きます。";
    const std::u16string mend = chooseAnother;
    const std::u16string pauseInstead = u"代わりに Pause を使います。";
    const std::u16string noneWorks =
        u"Pause も使えないため、通知領域の Ostrel のアイコンをクリックするとパレットが出ます。";
    struct Case {
        std::u16string value;
        HotkeyOutcome outcome;  // the setting's key (Pause for a refused value); Pause in its place
        bool fallsBack;
        std::u16string notice;
    } cases[] = {
        {u"", {true, false}, false, u""},
        {u"Ctrl+Shift+F9", {true, false}, false, u""},
        {u"",
         {false, false},
         false,
         u"ホットキー「Pause」は他のプログラムが使用しています。通知領域の Ostrel "
         u"のアイコンをクリックするとパレットが出ます。" +
             chooseAnother},
        {u"ctrl+shift+f9",
         {false, true},
         true,
         u"ホットキー「Ctrl+Shift+F9」は他のプログラムが使用しています。" + pauseInstead + chooseAnother},
        {u"Ctrl+Shift+F9",
         {false, false},
         true,
         u"ホットキー「Ctrl+Shift+F9」は他のプログラムが使用しています。" + noneWorks + chooseAnother},
        // Windows itself holds some Win combinations.
        {u"Win+Ctrl+F9",
         {false, true},
         true,
         u"ホットキー「Ctrl+Win+F9」は Windows か他のプログラムが使用しています。" + pauseInstead + chooseAnother},
        {u"Ctrl+",
         {true, false},
         false,
         u"ホットキーの設定「Ctrl+」は使えません(Ctrl などのほかにキーが必要です)。" + pauseInstead + mend},
        {u"Ctrl+Alt+Q",
         {false, false},
         false,
         u"ホットキーの設定「Ctrl+Alt+Q」は使えません(" + HotkeyProblemReason(HotkeyProblem::AltGrKey) + u")。" +
             noneWorks + mend},
    };
    for (const auto& c : cases) {
        const HotkeySetting setting = ParseHotkey(c.value);
        EXPECT_EQ(HotkeyFallsBack(setting, c.outcome.keyRegistered), c.fallsBack) << testing::PrintToString(c.value);
        EXPECT_EQ(HotkeyNotice(c.value, setting, c.outcome), c.notice) << testing::PrintToString(c.value);
    }
    EXPECT_TRUE(HotkeyWorks({false, true}));
    EXPECT_FALSE(HotkeyWorks({false, false}));
}
