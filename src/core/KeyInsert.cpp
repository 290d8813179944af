#include "core/KeyInsert.h"

namespace ostrel {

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

bool RememberForeground(bool foregroundExists, bool ownWindow)
{
    return foregroundExists && !ownWindow;
}

InsertSteps DecideInsert(bool snippetSelected, bool textEmpty, bool targetAlive)
{
    if (!snippetSelected || textEmpty) return InsertSteps::Nothing;
    return targetAlive ? InsertSteps::ClipboardHidePaste : InsertSteps::ClipboardAndHide;
}

std::vector<KeyStroke> PasteKeystrokes(const std::vector<std::uint16_t>& heldModifiers)
{
    std::vector<KeyStroke> keys;
    for (std::uint16_t vk : heldModifiers) keys.push_back({vk, true});
    keys.insert(keys.end(), {{kVkControl, false}, {kVkV, false}, {kVkV, true}, {kVkControl, true}});
    return keys;
}

}  // namespace ostrel
