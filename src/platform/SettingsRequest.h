#pragma once
// A second start of the program asked for the settings window: the running instance's palette is
// told to open its own, and the second start ends.
#include "platform/Win.h"

namespace ostrel::win {

// The palette's window class, which the second start looks for among the top-level windows.
inline constexpr wchar_t kPaletteWindowClass[] = L"TF_main";

// Whether a command line (GetCommandLineW's: the program's path first, maybe quoted) has the
// argument texts::kSettingsArgument, case ignored. The program's path is never taken for it.
bool AsksForSettings(const wchar_t* commandLine);

// The message the palette is posted to open the settings window (registered by its name,
// texts::kOpenSettingsMessage, the same number in every process of the session); 0 when it
// cannot be registered.
UINT OpenSettingsMessage();

// Lets the message through to palette from processes of a lower integrity level (an instance run
// as administrator from a second start that is not). False with the system's code when it cannot.
bool AllowOpenSettingsMessage(HWND palette);

// Posts the message to the running instance's palette (a hidden one included) and lets that
// instance bring a window to the front. False when there is no such window or the post fails.
bool OpenSettingsOfRunningInstance(const wchar_t* windowClass = kPaletteWindowClass);

}  // namespace ostrel::win
