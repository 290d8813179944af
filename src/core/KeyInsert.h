#pragma once
// The decisions of inserting a snippet with the keys, free of any platform call: what a key does
// in each part of the palette, which window to give the snippet to, and the keystrokes of the
// paste. The palette reads the state, asks here, and acts on the answer.
#include <cstdint>
#include <vector>

namespace ostrel {

// Where the keyboard focus is in the palette.
enum class PaletteFocus { Grid, List, Other };
enum class PaletteKey { Enter, Escape };

enum class KeyAction {
    None,
    LoadCategoryThenList,  // load the current row's category as a cell click does; focus the list
    InsertSelected,        // insert the selected snippet into the remembered window
    HideAndGiveBack,       // hide as "閉じる" does; the remembered window gets the foreground back
};

KeyAction PaletteKeyAction(PaletteFocus focus, PaletteKey key);

// The window in front when Pause was pressed is remembered unless it is one of Ostrel's own (the
// palette already in front keeps the window remembered before), or there is none.
bool RememberForeground(bool foregroundExists, bool ownWindow);

enum class InsertSteps {
    Nothing,            // no snippet selected, or an empty one: nothing changes
    ClipboardAndHide,   // the remembered window is gone: the text waits on the clipboard
    ClipboardHidePaste  // and the remembered window gets it pasted
};

InsertSteps DecideInsert(bool snippetSelected, bool textEmpty, bool targetAlive);

// A key of the synthetic paste: a virtual-key code and whether it goes up.
struct KeyStroke {
    std::uint16_t vk;
    bool up;
    bool operator==(const KeyStroke&) const = default;
};

// Modifier keys the user may still hold when the paste is sent, as virtual-key codes.
inline constexpr std::uint16_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkLWin = 0x5B, kVkRWin = 0x5C,
                               kVkV = 0x56;

// Ctrl+V, preceded by the release of every modifier still held (in heldModifiers), so that none
// of them is mixed into the paste (Shift+Ctrl+V, Alt+Ctrl+V and Win+Ctrl+V mean other things).
std::vector<KeyStroke> PasteKeystrokes(const std::vector<std::uint16_t>& heldModifiers);

}  // namespace ostrel
