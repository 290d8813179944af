#pragma once
// The decisions of inserting a snippet with the keys, free of any platform call: what a key does
// in each part of the palette, which window to give the snippet to, whether keys may be sent
// there, the keystrokes of the paste, and what the user is told when the text stays on the
// clipboard. The palette reads the state, asks here, and acts on the answer.
#include "core/TargetTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

// What becomes of the remembered window when the hotkey is pressed.
enum class AtHotkey {
    Remember,  // another program's window is in front: it is the one to insert into
    Keep,      // one of Ostrel's own (the palette already in front): the window remembered before stays
    Forget,    // nothing is in front: an earlier window is no longer where the user was typing
};
AtHotkey ForegroundAtHotkey(bool foregroundExists, bool ownWindow);

// The integrity level of a process as its token gives it (the last sub-authority of the label,
// 0x2000 medium, 0x3000 high), or why it could not be read.
enum class IntegrityRead {
    Level,         // rid holds the level
    NotSupported,  // the system keeps no levels (the query is not supported): none to compare
    Denied,        // the process or its token cannot be opened: an administrator's, as a rule
};
struct Integrity {
    IntegrityRead read = IntegrityRead::NotSupported;
    std::uint32_t rid = 0;
};
inline constexpr std::uint32_t kMediumIntegrity = 0x2000;

// The remembered window as the insert finds it.
enum class TargetState {
    None,          // nothing was in front when the hotkey was pressed
    Gone,          // the window has been closed since
    Reachable,     // keys sent from here reach it
    Elevated,      // its process runs at a higher integrity level: Windows drops keys sent from here
    NotQueryable,  // its process cannot be queried: taken as an administrator's
};

// Reachable, Elevated or NotQueryable: what the target's integrity says beside ours. A level that
// cannot be read because the system has none is no reason to withhold the keys; one that is
// refused is. When our own level cannot be read, it is taken as medium, a program's usual level.
TargetState CompareIntegrity(Integrity ours, Integrity target);

// What the user is told when the text stays on the clipboard, and none otherwise.
enum class InsertNotice {
    None,
    NoTarget,      // no window to insert into (none in front at the hotkey, or closed since)
    RunsAsAdmin,   // the window's program runs as administrator (or cannot be queried)
    SwitchFailed,  // the window did not come to the front
    KeysNotSent,   // the system did not take every key of the paste
    NoFocus,       // the window came to the front, but none of its controls took the keyboard focus
    PasteOff,      // a line of [Paste] gives the program None
    TypeTooLong,   // the program takes typed characters, and the text is longer than kMaxTypedUnits
    TypeLines,     // typed characters into a console or terminal, and the text has line breaks
    TypeStopped,   // the window or its control lost the foreground while the text was typed
};

enum class InsertSteps {
    Nothing,            // no snippet selected, or an empty one: nothing changes, nothing is told
    ClipboardOnly,      // the text waits on the clipboard and the palette hides
    ClipboardGiveBack,  // and the remembered window gets the foreground back, without keys
    ClipboardPaste,     // and the remembered window gets the foreground back and the paste
};

struct InsertDecision {
    InsertSteps steps;
    InsertNotice notice;  // told after the steps; a paste's own notice comes from NoticeAfterPaste
    bool operator==(const InsertDecision&) const = default;
};

InsertDecision DecideInsert(bool snippetSelected, bool textEmpty, TargetState target);

// After ClipboardPaste: whether the window came to the front and the system took every key.
// Keys are sent only after a switch that succeeded.
InsertNotice NoticeAfterPaste(bool switched, bool allKeysSent);

// Where the keyboard focus of the window's thread is, after the foreground was given back.
enum class FocusNow {
    Remembered,  // on the control that had it at the hotkey
    Other,       // on another window of that thread (the program moved it)
    None,        // on no window yet
};
enum class FocusStep { Send, Wait, GiveUp };

// Whether to send the paste now, wait, or give up (no keys: the text waits on the clipboard with
// NoFocus). Browsers, Electron programs and Office bring their window to the front at once but
// give its control the focus back a moment later: keys sent before reach nothing. Where no focus
// could be seen at the hotkey (some programs keep theirs inside one window), the keys are sent at
// once; otherwise they wait for the remembered control until the bound, then go to another focused
// control, and to none at all.
FocusStep AfterForegroundBack(bool focusKnownAtHotkey, FocusNow now, bool boundPassed);

// After a drag's paste fallback, which is posted whatever the window: the notice for its process.
InsertNotice NoticeAfterDragPaste(TargetState target);

// The notice's text, naming the program where it says it runs as administrator or that [Paste]
// gives it None: the file name of its executable (a full path is cut to its file name), else the
// window's title, else a general word; a long name is shortened so that the sentence fits a
// balloon. Empty for None.
std::u16string InsertNoticeText(InsertNotice notice, std::u16string_view imagePath, std::u16string_view windowTitle);

// Virtual-key codes of the paste, of the caret's way back and of the modifiers the user may
// still hold.
inline constexpr std::uint16_t kVkShift = 0x10, kVkControl = 0x11, kVkReturn = 0x0D, kVkInsert = 0x2D, kVkV = 0x56,
                               kVkLeft = 0x25, kVkLWin = 0x5B, kVkRWin = 0x5C, kVkLShift = 0xA0, kVkRShift = 0xA1,
                               kVkLControl = 0xA2, kVkRControl = 0xA3, kVkLMenu = 0xA4, kVkRMenu = 0xA5;
// Alt as a chord's modifier (Tera Term's Alt+V), sent as the left Alt.
inline constexpr std::uint16_t kVkMenu = 0x12;

// The modifiers checked before a paste, each side on its own, in the order they are released.
// (AltGr is the right Alt, with the left Ctrl that Windows reports held beside it.)
inline constexpr std::uint16_t kSideModifiers[] = {kVkLShift, kVkRShift, kVkLControl, kVkRControl,
                                                   kVkLMenu,  kVkRMenu,  kVkLWin,     kVkRWin};

// A key of the synthetic paste: the virtual-key code, the set-1 scan code without its prefix,
// whether the key is an extended one (its scan code has the 0xE0 prefix), and whether it goes up.
struct KeyStroke {
    std::uint16_t vk;
    std::uint16_t scan;
    bool extended;
    bool up;
    bool operator==(const KeyStroke&) const = default;
};

// The scan code of a virtual key in the keyboard layout, as MapVirtualKeyW(vk,
// MAPVK_VK_TO_VSC_EX) gives it: the code in the low byte, 0xE0 or 0xE1 in the high byte for an
// extended key, 0 for a key the layout does not know.
using ScanMapping = std::function<std::uint32_t(std::uint16_t vk)>;

// The key of vk with the layout's scan code; where the layout gives none, a fixed set-1 table of
// the paste's keys and Left stands in. The keys that exist only as extended keys (right Ctrl and
// Alt, the Win keys, Insert and Left of the editing block) are marked extended whatever the layout
// says, so that Insert is never taken for the number pad's 0, nor Left for its 4 (which types "4"
// where a remote desktop passes the scan code on with NumLock on).
KeyStroke Keystroke(std::uint16_t vk, bool up, const ScanMapping& scanOf);

// The paste: first the release of every modifier still held (heldModifiers, side-specific codes
// in the order given), so that none is mixed into it (Shift+Ctrl+V, Alt+Ctrl+V and Win+Ctrl+V
// mean other things), then the chord pressed and released: its modifiers down in the order Ctrl,
// Alt, Shift, Win (the left Win key), its key down and up, the modifiers up in the reverse order.
std::vector<KeyStroke> PasteKeystrokes(const std::vector<std::uint16_t>& heldModifiers, PasteChord chord,
                                       const ScanMapping& scanOf);

}  // namespace ostrel
