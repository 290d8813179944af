#pragma once
// The system's folder picker (the common item dialog asked for folders), owned by a window.
#include "platform/Win.h"

#include <optional>
#include <string>

namespace ostrel::win {

// The folder the user picked (its file-system path), or nothing when the dialog was cancelled or
// could not be shown (a failure goes to the debugger output). Folders without a file-system path
// (a library, "This PC") cannot be picked.
std::optional<std::u16string> PickFolder(HWND owner);

}  // namespace ostrel::win
