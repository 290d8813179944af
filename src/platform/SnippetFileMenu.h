#pragma once
// From a snippet of the list to its file: the small menu of a snippet (its right click), the
// file opened in the program Windows associates with text files, and the file manager opened on
// its folder with the file selected. Each of the three is a seam a test can replace.
#include "platform/Win.h"

#include <string>

namespace ostrel::win {

enum SnippetFileCommand : UINT {
    kNoSnippetCommand = 0,
    kEditSnippetFile = 1,      // 「編集」
    kShowSnippetInFolder = 2,  // 「フォルダで表示」
};

// Shows the menu at the screen point for owner and waits for the user's choice: the command,
// or kNoSnippetCommand when the menu was dismissed. canEdit: 「編集」 can be chosen.
using SnippetMenuTracker = UINT (*)(HWND owner, POINT at, bool canEdit);
UINT TrackSnippetFileMenu(HWND owner, POINT at, bool canEdit);

// Opens the file with the shell's default verb for its type (as a double click in the file
// manager does); the program started may come to the front. False when the shell did not start
// anything (it has told the user, where it could).
using FileOpener = bool (*)(HWND owner, const std::u16string& path);
bool OpenWithAssociatedProgram(HWND owner, const std::u16string& path);

// Opens the file manager on the file's folder with the file selected. False when the shell could
// not.
using FileShower = bool (*)(const std::u16string& path);
bool ShowFileInFolder(const std::u16string& path);

// What the palette calls: the functions above unless a test put stand-ins in their place.
extern SnippetMenuTracker snippetMenuTracker;
extern FileOpener fileOpener;
extern FileShower fileShower;

}  // namespace ostrel::win
