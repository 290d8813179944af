#pragma once
// What the insert knows of the windows it types into, by their class: the chord they paste with,
// and whether Left moves a caret there. One table for both; a class it does not name is an
// ordinary window (Ctrl+V, and Left moves the caret).
#include <string_view>

namespace ostrel {

// How the window pastes: most programs with Ctrl+V; terminals that read Ctrl+V as a character
// with Shift+Insert.
enum class PasteChord { CtrlV, ShiftInsert };

// What a window of a class takes.
struct WindowTraits {
    PasteChord chord = PasteChord::CtrlV;
    // Left presses take the caret back to a {{cursor}} mark. Not in consoles and terminals,
    // where Left goes to the program as input.
    bool leftMovesCaret = true;
    bool operator==(const WindowTraits&) const = default;
};

struct KnownWindowClass {
    std::u16string_view name;  // as its program registers it
    WindowTraits traits;
};

// The classes known, each named once.
inline constexpr KnownWindowClass kKnownWindowClasses[] = {
    {u"ConsoleWindowClass", {.leftMovesCaret = false}},             // the Windows console
    {u"CASCADIA_HOSTING_WINDOW_CLASS", {.leftMovesCaret = false}},  // Windows Terminal
    {u"PuTTY", {.chord = PasteChord::ShiftInsert, .leftMovesCaret = false}},
    {u"mintty", {.chord = PasteChord::ShiftInsert, .leftMovesCaret = false}},
    {u"VirtualConsoleClass", {.leftMovesCaret = false}},  // ConEmu
    // Excel's sheet, where Left moves to another cell. The sheet keeps this class while a cell is
    // being edited, so the caret is never moved there, even when it could be.
    {u"EXCEL7", {.leftMovesCaret = false}},
};

// The traits of the class that kKnownWindowClasses names (compared without regard to ASCII case,
// as Windows compares class names), or an ordinary window's.
WindowTraits TraitsOfWindowClass(std::u16string_view windowClass);

}  // namespace ostrel
