#pragma once
// From a snippet of the list to its file: the small menu of a snippet (its right click), the
// file opened in the program Windows associates with text files, and the file manager opened on
// its folder with the file selected, behind one interface that a test can stand in for.
#include "platform/Win.h"

#include <string>

namespace ostrel::win {

enum SnippetFileCommand : UINT {
    kNoSnippetCommand = 0,
    kEditSnippetFile = 1,      // 「編集」
    kShowSnippetInFolder = 2,  // 「フォルダで表示」
};

// The shell as a snippet's menu uses it: the system's (SystemSnippetShell), or a test's stand-in.
class SnippetShell {
public:
    virtual ~SnippetShell() = default;
    // Shows the menu at the screen point for owner and waits for the user's choice: the command,
    // or kNoSnippetCommand when the menu was dismissed. canEdit: 「編集」 can be chosen.
    virtual UINT Track(HWND owner, POINT at, bool canEdit) = 0;
    // Opens the file with the shell's default verb for its type (as a double click in the file
    // manager does); the program started may come to the front. S_OK when the shell started
    // something; otherwise why not, which the caller tells the user (the shell itself shows
    // nothing), HRESULT_FROM_WIN32(ERROR_CANCELLED) being the user's own choice.
    virtual HRESULT Open(HWND owner, const std::u16string& path) = 0;
    // Opens the file manager on the file's folder with the file selected, in front. S_OK, or why
    // the shell could not.
    virtual HRESULT Show(const std::u16string& path) = 0;
};

// Whether a result of SnippetShell's is the user's own choice rather than a failure: the shell's
// "Open with" closed without a program.
inline bool CancelledByUser(HRESULT hr)
{
    return hr == HRESULT_FROM_WIN32(ERROR_CANCELLED);
}

// The system's: the menu, the shell's verbs and the file manager. A failure is written to the
// debugger output where it happens, with the error the failing call gives.
SnippetShell& SystemSnippetShell();

// Asks the shell to open path with verb (null: its type's default verb): a folder in the file
// manager, a file in the program associated with its type. False when nothing was started, the
// reason in GetLastError. quiet: the shell shows no message of its own when it fails
// (SEE_MASK_FLAG_NO_UI); the caller tells the user.
bool ShellOpen(HWND owner, const std::u16string& path, const wchar_t* verb = nullptr, bool quiet = false);

}  // namespace ostrel::win
