#pragma once
// The window a snippet is inserted into, what can be learnt of its process, and the keystrokes
// that paste it there.
#include "core/KeyInsert.h"
#include "platform/Win.h"

#include <string>
#include <vector>

namespace ostrel::win {

// The window in front when the palette was called. Its program puts the focus back on the
// control that had it when the window is activated again; a control of another program cannot
// be focused from here without attaching to its input state, which a hung program would block.
struct InsertTarget {
    HWND window = nullptr;
    // The control of the window's thread that had the keyboard focus at the hotkey, when one was
    // seen (GetGUIThreadInfo); the focus goes back to it, sometimes late.
    HWND focus = nullptr;
};

// The foreground window now; empty when there is none.
InsertTarget ForegroundTarget();

// True when the window belongs to this process.
bool IsOwnWindow(HWND window);

// The integrity level of a process, read from its token (OpenProcessToken with TOKEN_QUERY, then
// TokenIntegrityLevel). A token that cannot be opened or read for lack of access is Denied; a
// system that does not support the query gives NotSupported.
ostrel::Integrity IntegrityOf(HANDLE process);

// The process behind a window, as the insert needs to know it.
struct TargetProcess {
    ostrel::TargetState state = ostrel::TargetState::None;
    std::u16string imagePath;    // its executable's full path, where the process could be opened
    std::u16string windowTitle;  // the title of the window's top-level window
};

// The window's state (None for none, Gone for a closed one) and, for a live one, whether keys
// sent from here reach its process: a process that cannot be opened with
// PROCESS_QUERY_LIMITED_INFORMATION, or whose integrity level is refused or higher than ours,
// gets none. A window of this process is always reachable.
TargetProcess InspectTarget(HWND window);

// The waits below handle the messages other threads send to this thread meanwhile
// (WaitHandlingSentMessages): a program's request for the clipboard's text is answered there.

// Waits, at most timeoutMs, until the key is up; false when it is still down then. An insert
// waits for the Enter that chose the snippet, so that neither its repeats nor its release reach
// the window that gets the foreground next.
bool WaitForKeyUp(int vk, DWORD timeoutMs);

// Brings target's top-level window to the front, where the program puts the focus back on its
// control, and waits, at most about half a second, until it is the foreground window: keystrokes
// sent before would go elsewhere. False when there is no window, it has been closed, or it did
// not come to the front in that time.
bool GiveForegroundBack(const InsertTarget& target);

// After GiveForegroundBack: waits, at most timeoutMs, until the control that had the focus at
// the hotkey has it again (AfterForegroundBack decides); true when the paste may be sent, false
// when no control of the window's thread took the focus in that time.
bool WaitForFocusBack(const InsertTarget& target, DWORD timeoutMs);

// What the target table matches the target on: the class of its focused control and of its
// top-level window, the executables of the top-level window's process and of the focused
// control's, and, where the top-level window is ApplicationFrameHost's (a UWP app), of its
// Windows.UI.Core.CoreWindow child's. A process that cannot be opened gives an empty name.
ostrel::TargetIdentity IdentityOf(const InsertTarget& target);

// The window's class name; empty for none.
std::u16string ClassOf(HWND window);

// A UWP app's window: its frame (class ApplicationFrameWindow) is ApplicationFrameHost's, and the
// app's own process draws and reads in its core window, a child of the frame. None for any other.
HWND CoreWindowOf(HWND root);

// The target's traits: the target table's row, the first of rules that matches over it.
ostrel::TargetTraits TraitsOf(const InsertTarget& target, const std::vector<ostrel::PasteRule>& rules = {});

// Whether the foreground window is still target's top-level window and its thread's focus is still
// on target's control (on any, where none was seen at the hotkey): keys sent now reach the target.
bool StillInFront(const InsertTarget& target);

// Scan codes in the keyboard layout the target types with (its thread's), which may not be ours.
ostrel::ScanMapping ScanMappingOf(const InsertTarget& target);

// The modifiers the user still holds, each side on its own, in kSideModifiers' order: what goes up
// before keys are sent.
std::vector<std::uint16_t> HeldModifiers();

// Whether the window is an edit control of one line (class Edit without ES_MULTILINE), which takes
// only the first line of a pasted text.
bool IsSingleLineEdit(HWND window);

// Sends the chord to whatever has the focus, releasing first every modifier the user still holds
// (each side on its own), each key with its virtual-key code and its scan code. True when the
// system took every key; SendInput is the system's, or a test's stand-in.
using SendInputFn = UINT(WINAPI*)(UINT, LPINPUT, int);
// The scan codes are the target's keyboard layout's (its thread's, when target is given).
bool SendPaste(ostrel::PasteChord chord, SendInputFn send = ::SendInput, const InsertTarget& target = {});

// Sends count presses of Left (with their scan codes in the target's layout) to whatever has the
// focus, after a paste: the caret goes back to a {{cursor}} mark. True when the system took every
// key; nothing is sent, and true, where Left moves no caret in the target (a console, a terminal,
// a spreadsheet's grid, a remote desktop: its traits decide).
bool SendCaretBack(size_t count, const InsertTarget& target, SendInputFn send = ::SendInput);

}  // namespace ostrel::win
