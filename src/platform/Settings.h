#pragma once
// The program's settings, kept in "Ostrel.ini" beside the executable: the palette's outer size
// under [MainForm], which the program writes back at the end; every other section and key of the
// file is the user's and is kept as it stands.
#include "core/ClipboardRestore.h"
#include "core/Hotkey.h"
#include "core/TargetTable.h"
#include "platform/Win.h"

#include <string>

namespace ostrel::win {

struct WindowSize {
    int width;
    int height;
};

constexpr int kDefaultWidth = 650, kDefaultHeight = 350;

// Everything the program reads from the settings file at start-up.
struct Settings {
    WindowSize size{kDefaultWidth, kDefaultHeight};
    // Key of [Hotkey] as written, empty when missing; the program never writes it.
    std::u16string hotkey;
    ostrel::HotkeySetting hotkeySetting;  // hotkey parsed: the key, or why it cannot be used
    // ClipboardHistory of [Insert] not 0: what an insert puts on the clipboard may be kept in the
    // clipboard history (Win+V) and the cloud clipboard, as any copy is.
    bool clipboardHistory = false;
    // Placeholders of [Insert] not 0: {{date}}, {{clipboard}}, {{cursor}} ... in a snippet are filled
    // in when it is inserted or dragged (off by default: libraries of code and JSON hold braces).
    bool placeholders = false;
    // RestoreClipboard of [Insert] not 0: an insert with the keys gives the user's clipboard back
    // once the target has taken the text, after RestoreDelay milliseconds (100 to 5000).
    bool restoreClipboard = false;
    int restoreDelayMs = ostrel::kRestoreDelayDefaultMs;
    // The lines of [Paste], one a program: how its windows take a text, over the target table's row.
    ostrel::PasteRules pasteRules;
};

// The executable's folder followed by "Ostrel.ini".
std::wstring SettingsPath();

// The settings, each falling back to its default (the size: Width and Height of [MainForm]; the
// hotkey: Key of [Hotkey]; ClipboardHistory, Placeholders, RestoreClipboard and RestoreDelay of
// [Insert]; every line of [Paste] in its order; names match without regard to case). A missing file gives the defaults;
// a file that exists but cannot be opened or read throws ostrel::Error.
Settings ReadSettings(const std::wstring& path);

// The file operations a write goes through, in a table so that tests can make each step fail.
// Each reports failure as the Win32 call does, with the code in GetLastError.
struct WriteOps {
    HANDLE (*createTemp)(const wchar_t* path);  // a new file open for writing, INVALID_HANDLE_VALUE on failure
    BOOL (*write)(HANDLE file, const void* data, DWORD size, DWORD* written);
    BOOL (*flush)(HANDLE file);
    // ReplaceFileW: the replacement takes the replaced file's name, the replaced file the backup's.
    BOOL (*replace)(const wchar_t* replaced, const wchar_t* replacement, const wchar_t* backup);
    BOOL (*move)(const wchar_t* from, const wchar_t* to);  // where there is no file to replace
};
const WriteOps& SystemWriteOps();

// The file a write replaces: the final path of an existing file (the target of a symbolic
// link, in the "\\?\" form), or the path itself when there is no file.
std::wstring WriteTarget(const std::wstring& path);

// Reads the file anew, sets Width and Height of [MainForm] and writes the whole file back in
// the encoding it had. The new content goes to a temporary file beside the target, which
// replaces the target only once it is complete and keeps the old file's attributes and
// security; a symbolic link stays a link to the new file. A failure at any step (throwing
// ostrel::Error) leaves the old file as it was and no temporary file behind.
void WriteSize(const std::wstring& path, int width, int height, const WriteOps& ops = SystemWriteOps());

}  // namespace ostrel::win
