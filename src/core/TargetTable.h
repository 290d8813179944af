#pragma once
// What the insert knows of the windows it types into: one table of programs, each row matched on
// a window class or on the file name of a program's executable, with the way the program takes a
// text (the keys it pastes with, typed characters, or not at all), whether Left moves a caret
// there, and what its clipboard use means for giving the user's clipboard back. A target that no
// row names is an ordinary window: Ctrl+V, and Left moves the caret.
//
// The user's rules ([Paste] of the settings file, one line a program) come before the table: the
// first line that matches gives the way, the table's row the rest.
#include "core/Hotkey.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// A key combination the paste is sent as: modifier bits (kModControl, kModAlt, kModShift,
// kModWin, as Hotkey has them) and the virtual-key code of the one key.
struct PasteChord {
    unsigned modifiers = kModControl;
    unsigned vk = 0x56;  // V
    bool operator==(const PasteChord&) const = default;

    static const PasteChord CtrlV, ShiftInsert, AltV;
};
inline constexpr PasteChord PasteChord::CtrlV{kModControl, 0x56};
inline constexpr PasteChord PasteChord::ShiftInsert{kModShift, 0x2D};
inline constexpr PasteChord PasteChord::AltV{kModAlt, 0x56};

// How the text reaches the program.
enum class PasteWay {
    Keys,  // put on the clipboard, then the chord sent
    Type,  // typed as characters; the clipboard is not touched
    None,  // left on the clipboard for the user, with a notice
};

// What a target takes.
struct TargetTraits {
    PasteWay way = PasteWay::Keys;
    PasteChord chord = PasteChord::CtrlV;
    // Left presses take the caret back to a {{cursor}} mark. Not in consoles and terminals, where
    // Left goes to the program as input, nor in a spreadsheet's grid, where it moves to another cell.
    bool leftMovesCaret = true;
    // The user's clipboard may be given back once the program took the text (RestoreClipboard=1).
    bool restoreClipboard = true;
    // The program reads the clipboard with no window of its own as the clipboard's opener.
    bool opensClipboardWithoutWindow = false;
    // A remote desktop or a virtual machine: its far side pastes when it likes, after the keys have
    // long gone; no caret moves, and the clipboard is not given back.
    bool remote = false;
    // A console or a terminal: each line of a typed text would run as a command.
    bool terminal = false;
    bool operator==(const TargetTraits&) const = default;
};

// The rows' traits by kind.
inline constexpr TargetTraits kOrdinaryTarget{};
inline constexpr TargetTraits kTerminalTarget{.leftMovesCaret = false, .terminal = true};
inline constexpr TargetTraits kShiftInsertTerminal{
    .chord = PasteChord::ShiftInsert, .leftMovesCaret = false, .terminal = true};
inline constexpr TargetTraits kSheetTarget{.leftMovesCaret = false};
inline constexpr TargetTraits kRemoteTarget{.leftMovesCaret = false, .restoreClipboard = false, .remote = true};

// What a row's name is matched against.
enum class MatchOn {
    Class,  // the class of the focused control, or else of the top-level window
    Exe,    // the file name of the executable of the top-level window's or the focused control's process
};

struct TargetRow {
    MatchOn on;
    std::u16string_view name;  // as the program registers its class, or its executable's file name
    TargetTraits traits;
};

// The programs known, each named once.
inline constexpr TargetRow kTargetTable[] = {
    // The Windows console, and Windows Terminal, whose process opens the clipboard without a window.
    {MatchOn::Class, u"ConsoleWindowClass", kTerminalTarget},
    {MatchOn::Class,
     u"CASCADIA_HOSTING_WINDOW_CLASS",
     {.leftMovesCaret = false, .opensClipboardWithoutWindow = true, .terminal = true}},
    // PuTTY and its fork KiTTY, which registers its windows under its own name; mintty (Cygwin, MSYS2,
    // Git Bash). Each reads Ctrl+V as a character and pastes with Shift+Insert.
    {MatchOn::Class, u"PuTTY", kShiftInsertTerminal},
    {MatchOn::Class, u"KiTTY", kShiftInsertTerminal},
    {MatchOn::Class, u"mintty", kShiftInsertTerminal},
    // Tera Term's terminal window: Ctrl+V goes to the host as ^V; Alt+V is its paste (so is
    // Shift+Insert, which a user's keyboard file may take for something else).
    {MatchOn::Class, u"VTWin32", {.chord = PasteChord::AltV, .leftMovesCaret = false, .terminal = true}},
    // RLogin: its MFC window class is generated, so the program is known by its executable; like the
    // other terminals it pastes with Shift+Insert.
    {MatchOn::Exe, u"RLogin.exe", kShiftInsertTerminal},
    // ConEmu's console pane, which pastes with Ctrl+V.
    {MatchOn::Class, u"VirtualConsoleClass", kTerminalTarget},
    // Excel: EXCEL7 is the sheet, EXCEL6 the in-cell editor while a cell is typed into. In both, a
    // Left press that the editor does not take commits the cell and moves to the next one.
    {MatchOn::Class, u"EXCEL7", kSheetTarget},
    {MatchOn::Class, u"EXCEL6", kSheetTarget},
    // Remote desktops and virtual machines: the Remote Desktop client (its window's class and its
    // executable), Hyper-V's Virtual Machine Connection, VMware Workstation and Player, VirtualBox.
    {MatchOn::Class, u"TscShellContainerClass", kRemoteTarget},
    {MatchOn::Exe, u"mstsc.exe", kRemoteTarget},
    {MatchOn::Exe, u"vmconnect.exe", kRemoteTarget},
    {MatchOn::Exe, u"vmware.exe", kRemoteTarget},
    {MatchOn::Exe, u"vmplayer.exe", kRemoteTarget},
    {MatchOn::Exe, u"VirtualBoxVM.exe", kRemoteTarget},
};

// What is known of a target window: the class of its focused control (empty where none was seen)
// and of its top-level window, and the executables of the processes behind it, in the order they
// are looked at: the top-level window's, the focused control's, and in a UWP app (whose top-level
// window is ApplicationFrameHost.exe's) its CoreWindow's. Full paths or file names.
struct TargetIdentity {
    std::u16string focusClass{};
    std::u16string rootClass{};
    std::vector<std::u16string> executables{};
};

// A line of [Paste]: a class ("class:NAME") or an executable's file name, and the way it is given.
struct PasteRule {
    MatchOn on = MatchOn::Exe;
    std::u16string name;
    PasteWay way = PasteWay::Keys;
    PasteChord chord;  // for Keys
    bool operator==(const PasteRule&) const = default;
};

// The lines of [Paste] in their order, as the settings file holds them.
struct PasteLine {
    std::u16string key;
    std::u16string value;
    bool hasValue = true;  // false for a line without '='
};

struct PasteRules {
    std::vector<PasteRule> rules;  // the usable lines, in their order
    size_t unusable = 0;           // lines that could not be used
    std::u16string firstUnusable;  // the first of them as written ("key=value")
};

// The rules of [Paste]. A line is "NAME=VALUE", NAME an executable's file name (no folder) or
// "class:" and a window class (ASCII case ignored, blanks around the class dropped), VALUE a key
// combination in the syntax of [Hotkey] Key= (ParseKeyCombination: only a name it does not know,
// a missing or a second key refuse it, so Ctrl+V and Shift+Insert are fine here), "Type" or
// "None" (ASCII case ignored). Anything else is unusable: no name, no '=', no value.
PasteRules ParsePasteRules(const std::vector<PasteLine>& lines);

// The traits of a target: the row of kTargetTable whose class is the focused control's, else
// the one whose class is the top-level window's, else the one whose executable is among the
// identity's (in its order) — names compared without regard to ASCII case, an executable by its
// file name — else an ordinary window's. The first rule that matches any of these gives the way
// and the chord over the row's.
TargetTraits TraitsOfTarget(const TargetIdentity& identity, const std::vector<PasteRule>& rules = {});

// The one notice at start-up for the unusable lines of [Paste], empty when there are none: the
// first such line, how many there are, and that they are ignored.
std::u16string PasteRulesNotice(const PasteRules& rules);

}  // namespace ostrel
