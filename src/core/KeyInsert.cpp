#include "core/KeyInsert.h"

#include "core/Texts.h"

#include <span>
#include <utility>

namespace ostrel {

// Escape is handled before the focus is looked at, so it hides the palette from everywhere.
// Whatever is not Escape is treated as Enter; a value added to PaletteKey would act as Enter until
// it is given a case of its own.
KeyAction PaletteKeyAction(PaletteFocus focus, PaletteKey key)
{
    if (key == PaletteKey::Escape) return KeyAction::HideAndGiveBack;
    switch (focus) {
        case PaletteFocus::Grid:
            return KeyAction::LoadCategoryThenList;
        case PaletteFocus::List:
            return KeyAction::InsertSelected;
        case PaletteFocus::Other:
            break;
    }
    return KeyAction::None;
}

// ownWindow counts only when a foreground window exists.
AtHotkey ForegroundAtHotkey(bool foregroundExists, bool ownWindow)
{
    if (!foregroundExists) return AtHotkey::Forget;
    return ownWindow ? AtHotkey::Keep : AtHotkey::Remember;
}

TargetState CompareIntegrity(Integrity ours, Integrity target)
{
    switch (target.read) {
        case IntegrityRead::Denied:
            return TargetState::NotQueryable;
        case IntegrityRead::NotSupported:
            return TargetState::Reachable;
        case IntegrityRead::Level:
            break;
    }
    // An unreadable level of our own must not block everything: taken as 0x2000, a target at
    // 0x3000 is Elevated and one at 0x2000 Reachable. Equal levels are reachable; only a strictly
    // higher one is not.
    const std::uint32_t own = ours.read == IntegrityRead::Level ? ours.rid : kMediumIntegrity;
    return target.rid > own ? TargetState::Elevated : TargetState::Reachable;
}

InsertDecision DecideInsert(bool snippetSelected, bool textEmpty, TargetState target)
{
    // Tested before the target, so an empty insert leaves the clipboard alone and gives no notice
    // even when the window is gone.
    if (!snippetSelected || textEmpty) return {InsertSteps::Nothing, InsertNotice::None};
    switch (target) {
        case TargetState::None:
        case TargetState::Gone:
            return {InsertSteps::ClipboardOnly, InsertNotice::NoTarget};
        case TargetState::Elevated:
        case TargetState::NotQueryable:
            // Keys sent there would be dropped without a word; the window comes back to the front
            // all the same, where the user's own Ctrl+V pastes the text.
            return {InsertSteps::ClipboardGiveBack, InsertNotice::RunsAsAdmin};
        case TargetState::Reachable:
            break;
    }
    return {InsertSteps::ClipboardPaste, InsertNotice::None};
}

// A failed switch is reported first: no keys were sent then, so allKeysSent says nothing.
InsertNotice NoticeAfterPaste(bool switched, bool allKeysSent)
{
    if (!switched) return InsertNotice::SwitchFailed;
    return allKeysSent ? InsertNotice::None : InsertNotice::KeysNotSent;
}

// Until the bound, focus on another control still means Wait, since the program may yet restore
// the remembered one. The caller has to pass boundPassed as true at some point, or a focus that
// never returns keeps it waiting.
FocusStep AfterForegroundBack(bool focusKnownAtHotkey, FocusNow now, bool boundPassed)
{
    if (!focusKnownAtHotkey || now == FocusNow::Remembered) return FocusStep::Send;
    if (!boundPassed) return FocusStep::Wait;
    return now == FocusNow::Other ? FocusStep::Send : FocusStep::GiveUp;
}

// Only the two states that DecideInsert also reports as RunsAsAdmin give a notice; a missing or
// closed window gives none here.
InsertNotice NoticeAfterDragPaste(TargetState target)
{
    return target == TargetState::Elevated || target == TargetState::NotQueryable ? InsertNotice::RunsAsAdmin
                                                                                  : InsertNotice::None;
}

namespace {

// Cuts after the last separator of either kind. A path without one is returned whole, and one
// ending in a separator gives an empty name, which lets the window title take over.
std::u16string FileNameOf(std::u16string_view path)
{
    const size_t slash = path.find_last_of(u"\\/");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::u16string InsertNoticeText(InsertNotice notice, std::u16string_view imagePath, std::u16string_view windowTitle)
{
    switch (notice) {
        case InsertNotice::None:
            break;
        case InsertNotice::NoTarget:
            return texts::InsertNoTarget();
        case InsertNotice::SwitchFailed:
            return texts::InsertSwitchFailed();
        case InsertNotice::KeysNotSent:
            return texts::InsertKeysNotSent();
        case InsertNotice::NoFocus:
            return texts::InsertNoFocus();
        case InsertNotice::TypeTooLong:
            return texts::InsertTypeTooLong();
        case InsertNotice::TypeLines:
            return texts::InsertTypeLines();
        case InsertNotice::TypeStopped:
            return texts::InsertTypeStopped();
        case InsertNotice::RunsAsAdmin:
        case InsertNotice::PasteOff: {
            std::u16string name = FileNameOf(imagePath);
            if (name.empty()) name = windowTitle;
            if (name.empty()) name = texts::kSomeProgram;
            return notice == InsertNotice::RunsAsAdmin ? texts::InsertRunsAsAdmin(name) : texts::InsertPasteOff(name);
        }
    }
    return {};
}

namespace {

// The set-1 scan codes of the paste's keys and Left, 0xE0 in the high byte for the extended ones.
struct FixedScan {
    std::uint16_t vk;
    std::uint16_t scan;
};
constexpr FixedScan kFixedScans[] = {
    {kVkShift, 0x2A},      {kVkLShift, 0x2A},   {kVkRShift, 0x36},  {kVkControl, 0x1D}, {kVkLControl, 0x1D},
    {kVkRControl, 0xE01D}, {kVkLMenu, 0x38},    {kVkRMenu, 0xE038}, {kVkLWin, 0xE05B},  {kVkRWin, 0xE05C},
    {kVkV, 0x2F},          {kVkInsert, 0xE052}, {kVkLeft, 0xE04B},  {kVkMenu, 0x38},
};
// The rest of the editing block, which a chord of [Paste] may name (Delete, Home, End, PageUp,
// PageDown, Up, Down, Right): extended keys, as Insert is.
constexpr FixedScan kEditingBlockScans[] = {
    {0x2E, 0xE053}, {0x24, 0xE047}, {0x23, 0xE04F}, {0x21, 0xE049},
    {0x22, 0xE051}, {0x26, 0xE048}, {0x28, 0xE050}, {0x27, 0xE04D},
};

std::uint16_t FixedScanOf(std::uint16_t vk)
{
    for (const auto& table : {std::span<const FixedScan>(kFixedScans), std::span<const FixedScan>(kEditingBlockScans)})
        for (const FixedScan& f : table)
            if (f.vk == vk) return f.scan;
    return 0;
}

// Looks at the second byte only: 0xE052 is extended, 0x52 is not.
bool HasExtendedPrefix(std::uint32_t scan)
{
    const std::uint32_t prefix = (scan >> 8) & 0xFF;
    return prefix == 0xE0 || prefix == 0xE1;
}

}  // namespace

KeyStroke Keystroke(std::uint16_t vk, bool up, const ScanMapping& scanOf)
{
    const std::uint32_t fixed = FixedScanOf(vk);
    const std::uint32_t mapped = scanOf ? scanOf(vk) : 0;
    // Judged by the low byte, because a prefix without a code names no key. An empty scanOf also
    // ends up at the fixed code.
    const std::uint32_t scan = (mapped & 0xFF) ? mapped : fixed;
    // Either source can mark the key extended. If the layout gives a bare 0x52 for Insert, the
    // fixed 0xE052 still sets the flag, and the scan code stays 0x52.
    return {vk, static_cast<std::uint16_t>(scan & 0xFF), HasExtendedPrefix(scan) || HasExtendedPrefix(fixed), up};
}

std::vector<KeyStroke> PasteKeystrokes(const std::vector<std::uint16_t>& heldModifiers, PasteChord chord,
                                       const ScanMapping& scanOf)
{
    std::vector<KeyStroke> keys;
    for (std::uint16_t vk : heldModifiers) keys.push_back(Keystroke(vk, true, scanOf));
    // The chord's modifiers as their keys, in the order they go down.
    constexpr std::pair<unsigned, std::uint16_t> kModifierKeys[] = {
        {kModControl, kVkControl}, {kModAlt, kVkMenu}, {kModShift, kVkShift}, {kModWin, kVkLWin}};
    std::vector<std::uint16_t> modifiers;
    for (auto [bit, vk] : kModifierKeys)
        if (chord.modifiers & bit) modifiers.push_back(vk);
    for (std::uint16_t vk : modifiers) keys.push_back(Keystroke(vk, false, scanOf));
    const auto key = static_cast<std::uint16_t>(chord.vk);
    keys.push_back(Keystroke(key, false, scanOf));
    keys.push_back(Keystroke(key, true, scanOf));
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) keys.push_back(Keystroke(*it, true, scanOf));
    return keys;
}

}  // namespace ostrel
