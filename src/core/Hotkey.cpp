#include "core/Hotkey.h"

#include "core/Blanks.h"
#include "core/Texts.h"

namespace ostrel {

namespace {

// The value as its parts are compared: blanks dropped, full-width forms folded to ASCII, ASCII
// letters in lower case.
std::u16string Folded(std::u16string_view value)
{
    std::u16string folded;
    folded.reserve(value.size());
    for (char16_t c : value) {
        if (IsBlank(c)) continue;
        if (c >= u'\uFF01' && c <= u'\uFF5E') c = static_cast<char16_t>(c - 0xFEE0);
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        folded += c;
    }
    return folded;
}

// part (folded) is name, ignoring the case of name's letters.
bool IsName(std::u16string_view part, std::u16string_view name)
{
    return std::u16string_view(Folded(name)) == part;
}

struct Named {
    std::u16string_view name;  // canonical spelling
    unsigned value;
};

constexpr Named kModifiers[] = {
    {u"Ctrl", kModControl},
    {u"Alt", kModAlt},
    {u"Shift", kModShift},
    {u"Win", kModWin},
};

constexpr Named kKeys[] = {
    {u"Pause", kVkPause}, {u"ScrollLock", 0x91}, {u"Insert", 0x2D},   {u"Delete", 0x2E}, {u"Home", 0x24},
    {u"End", 0x23},       {u"PageUp", 0x21},     {u"PageDown", 0x22}, {u"Up", 0x26},     {u"Down", 0x28},
    {u"Left", 0x25},      {u"Right", 0x27},      {u"Space", 0x20},    {u"Tab", 0x09},    {u"Apps", 0x5D},
};

constexpr unsigned kVkF1 = 0x70, kVkNumpad0 = 0x60;
constexpr unsigned kVkProcessKey = 0xE5, kVkPacket = 0xE7;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The value of a hex digit, or -1.
int HexDigit(char16_t c)
{
    if (IsDigit(c)) return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// The modifier keys themselves, the mouse buttons and codes outside 0x01..0xFE: no VK_xx.
bool IsRefusedVk(unsigned vk)
{
    return vk == 0x00 || vk == 0xFF || vk == 0x01 || vk == 0x02 || (vk >= 0x04 && vk <= 0x06) ||
           (vk >= 0x10 && vk <= 0x12) || vk == 0x5B || vk == 0x5C || (vk >= 0xA0 && vk <= 0xA5);
}

// A key that types a character: Space, digits, letters, the number pad's digits and operators,
// the symbol keys (VK_OEM_1..VK_OEM_3, VK_OEM_4..VK_OEM_8, VK_OEM_102).
bool IsTypingKey(unsigned vk)
{
    return vk == 0x20 || (vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A) || (vk >= 0x60 && vk <= 0x6F) ||
           (vk >= 0xBA && vk <= 0xC0) || (vk >= 0xDB && vk <= 0xDF) || vk == 0xE2;
}

// Keys that move the caret or edit, which every program uses with no modifier or with Shift.
bool IsEditingKey(unsigned vk)
{
    return vk == 0x08 || vk == 0x09 || vk == 0x0D || vk == 0x1B || (vk >= 0x21 && vk <= 0x28) || vk == 0x2E ||
           vk == 0x5D;
}

// The modifier bit a folded part names, or 0.
unsigned ModifierOf(std::u16string_view part)
{
    for (const auto& m : kModifiers)
        if (IsName(part, m.name)) return m.value;
    return 0;
}

// The virtual-key code a folded part names, or 0.
unsigned KeyOf(std::u16string_view part)
{
    if (part.size() == 1 && part[0] >= u'a' && part[0] <= u'z') return 0x41 + (part[0] - u'a');
    if (part.size() == 1 && IsDigit(part[0])) return 0x30 + (part[0] - u'0');
    if (part.size() >= 2 && part.size() <= 3 && part[0] == u'f' && part[1] != u'0') {
        unsigned n = 0;
        for (char16_t c : part.substr(1)) {
            if (!IsDigit(c)) return 0;
            n = n * 10 + (c - u'0');
        }
        return n >= 1 && n <= 24 ? kVkF1 + n - 1 : 0;
    }
    if (part.size() == 4 && part.substr(0, 3) == u"num" && IsDigit(part[3])) return kVkNumpad0 + (part[3] - u'0');
    if (part.size() >= 4 && part.size() <= 5 && part.substr(0, 3) == u"vk_") {
        unsigned vk = 0;
        for (char16_t c : part.substr(3)) {
            const int digit = HexDigit(c);
            if (digit < 0) return 0;
            vk = vk * 16 + static_cast<unsigned>(digit);
        }
        return IsRefusedVk(vk) ? 0 : vk;
    }
    for (const auto& k : kKeys)
        if (IsName(part, k.name)) return k.value;
    return 0;
}

HotkeySetting Refused(HotkeyProblem problem)
{
    return {Hotkey{}, problem, false};
}

// Appends n in decimal, or in capital hex digits with at least minDigits of them.
void AppendNumber(std::u16string& to, unsigned n, unsigned base, unsigned minDigits = 1)
{
    if (n >= base || minDigits > 1) AppendNumber(to, n / base, base, minDigits > 1 ? minDigits - 1 : 1);
    to += u"0123456789ABCDEF"[n % base];
}

// Appends the name of a key, Pause for VK_CANCEL with Ctrl.
void AppendKeyName(std::u16string& to, unsigned vk, bool ctrl)
{
    if (vk == kVkCancel && ctrl) {
        to += u"Pause";
    } else if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A)) {
        to += static_cast<char16_t>(vk);
    } else if (vk >= kVkF1 && vk < kVkF1 + 24) {
        to += u"F";
        AppendNumber(to, vk - kVkF1 + 1, 10);
    } else if (vk >= kVkNumpad0 && vk < kVkNumpad0 + 10) {
        to += u"Num";
        AppendNumber(to, vk - kVkNumpad0, 10);
    } else {
        for (const auto& k : kKeys)
            if (k.value == vk) {
                to += k.name;
                return;
            }
        to += u"VK_";
        AppendNumber(to, vk, 16, 2);
    }
}

}  // namespace

HotkeySetting ParseKeyCombination(std::u16string_view value)
{
    const std::u16string folded = Folded(value);
    if (folded.empty()) return {Hotkey{}, HotkeyProblem::None, true};

    const std::u16string_view text = folded;
    unsigned modifiers = 0, vk = 0;
    bool unknown = false, twoKeys = false;
    for (size_t start = 0;;) {
        const size_t plus = text.find(u'+', start);
        const bool last = plus == std::u16string_view::npos;
        const std::u16string_view part = text.substr(start, last ? text.size() - start : plus - start);
        if (part.empty()) {
            // "Ctrl+": the key is missing rather than misnamed.
            if (!last || vk != 0) unknown = true;
        } else if (const unsigned m = ModifierOf(part)) {
            modifiers |= m;
        } else if (const unsigned k = KeyOf(part)) {
            if (vk != 0 && vk != k) twoKeys = true;
            vk = k;
        } else {
            unknown = true;
        }
        if (last) break;
        start = plus + 1;
    }

    if (unknown) return Refused(HotkeyProblem::UnknownName);
    if (vk == 0) return Refused(HotkeyProblem::NoKey);
    if (twoKeys) return Refused(HotkeyProblem::TwoKeys);
    if (vk == kVkProcessKey || vk == kVkPacket) return Refused(HotkeyProblem::NeverArrives);
    return {Hotkey{modifiers, vk}, HotkeyProblem::None, false};
}

HotkeySetting ParseHotkey(std::u16string_view value)
{
    const HotkeySetting combination = ParseKeyCombination(value);
    if (combination.isDefault || combination.problem != HotkeyProblem::None) return combination;
    const unsigned modifiers = combination.key.modifiers;
    unsigned vk = combination.key.vk;
    if (vk == kVkF12 && modifiers == 0) return Refused(HotkeyProblem::F12Alone);
    if (IsTypingKey(vk) && (modifiers & (kModControl | kModAlt | kModWin)) == 0)
        return Refused(HotkeyProblem::TypingKey);
    if (IsTypingKey(vk) && (modifiers & (kModControl | kModAlt | kModWin)) == (kModControl | kModAlt))
        return Refused(HotkeyProblem::AltGrKey);
    if (IsEditingKey(vk) && (modifiers & ~kModShift) == 0) return Refused(HotkeyProblem::EditingKey);
    if ((modifiers == kModControl && vk == 0x56) || (modifiers == kModShift && vk == 0x2D))
        return Refused(HotkeyProblem::PasteKey);
    if (vk == kVkPause && (modifiers & kModControl)) vk = kVkCancel;
    return {Hotkey{modifiers, vk}, HotkeyProblem::None, false};
}

std::u16string ModifierNames(unsigned modifiers)
{
    std::u16string names;
    for (const auto& m : kModifiers)  // in the order Ctrl, Alt, Shift, Win
        if (modifiers & m.value) {
            names += m.name;
            names += u'+';
        }
    return names;
}

std::u16string HotkeyName(const Hotkey& key)
{
    std::u16string name = ModifierNames(key.modifiers);
    AppendKeyName(name, key.vk, (key.modifiers & kModControl) != 0);
    return name;
}

std::u16string HotkeyProblemReason(HotkeyProblem problem)
{
    switch (problem) {
        case HotkeyProblem::None:
            return {};
        case HotkeyProblem::UnknownName:
            return texts::kHotkeyUnknownName;
        case HotkeyProblem::NoKey:
            return texts::kHotkeyNoKey;
        case HotkeyProblem::TwoKeys:
            return texts::kHotkeyTwoKeys;
        case HotkeyProblem::F12Alone:
            return texts::kHotkeyF12Alone;
        case HotkeyProblem::TypingKey:
            return texts::kHotkeyTypingKey;
        case HotkeyProblem::NeverArrives:
            return texts::kHotkeyNeverArrives;
        case HotkeyProblem::AltGrKey:
            return texts::kHotkeyAltGrKey;
        case HotkeyProblem::EditingKey:
            return texts::kHotkeyEditingKey;
        case HotkeyProblem::PasteKey:
            return texts::kHotkeyPasteKey;
    }
    return {};
}

}  // namespace ostrel

namespace ostrel {

bool HotkeyFallsBack(const HotkeySetting& setting, bool keyRegistered) noexcept
{
    return !keyRegistered && setting.problem == HotkeyProblem::None && !(setting.key == Hotkey{});
}

std::u16string HotkeyNotice(std::u16string_view value, const HotkeySetting& setting, HotkeyOutcome outcome)
{
    // A value that cannot be used is the thing to mend first, whether or not Pause was free.
    if (setting.problem != HotkeyProblem::None)
        return texts::HotkeyInvalid(std::u16string(value), HotkeyProblemReason(setting.problem)) +
               (outcome.keyRegistered ? texts::kHotkeyPauseInstead : texts::kHotkeyPauseTakenToo) +
               texts::kHotkeyOpenSettings;
    if (outcome.keyRegistered) return {};
    std::u16string notice = texts::HotkeyTaken(HotkeyName(setting.key), (setting.key.modifiers & kModWin) != 0);
    if (!HotkeyFallsBack(setting, false))
        notice += texts::kHotkeyTrayInstead;  // Pause itself was taken
    else
        notice += outcome.pauseRegistered ? texts::kHotkeyPauseInstead : texts::kHotkeyPauseTakenToo;
    return notice + texts::kHotkeyOpenSettings;
}

}  // namespace ostrel
