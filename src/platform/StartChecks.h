#pragma once
// What the program checks as it starts: whether its folder is one it can keep its files in, and
// whether this is the user's first start (the per-user folder's mark).
#include "platform/Win.h"

#include <string>

namespace ostrel::win {

// Whether the executable runs from inside a zip (or another archive) that an archive program
// opened in place: its folder lies under the user's temporary folder, below a folder named as
// that program names its extraction folders (ostrel::InsideArchiveExtraction). Both folders are
// compared in their long forms: the temporary folder is often given in short (8.3) names.
bool StartedFromArchive();

// Whether a file can be made in folder (with or without its trailing backslash): a temporary file
// of a name of its own is made there and goes again as it is closed.
bool FolderWritable(const std::u16string& folder);

// The current user's folder of the program, %LOCALAPPDATA%\Ostrel\ (ending in a backslash); empty
// when the system does not give the local application data's folder.
std::u16string UserFolder();
// Whether the first start's notice is still to be shown: the mark is missing from userFolder. With
// no user folder known, never (there would be no mark to stop it).
bool FirstStartPending(const std::u16string& userFolder);
// Makes userFolder (its parent must exist) and the mark in it. A failure goes to the debugger
// output only: the notice then shows again at the next start.
void MarkFirstStart(const std::u16string& userFolder);

}  // namespace ostrel::win
