#pragma once
// The program's settings, kept in "Ostrel.ini" beside the executable: the palette's outer size
// under [MainForm], which the program writes back at the end, and the values the settings window
// changes (core/SettingsChoice.h); every other section and key of the file is the user's and is
// kept as it stands.
#include "core/ClipboardRestore.h"
#include "core/Error.h"
#include "core/Hotkey.h"
#include "core/Ini.h"
#include "core/SettingsChoice.h"
#include "core/TargetTable.h"
#include "platform/Win.h"

#include <functional>
#include <string>
#include <utility>

namespace ostrel::win {

struct WindowSize {
    int width;
    int height;
};

constexpr int kDefaultWidth = 650, kDefaultHeight = 350;

// Everything the program reads from the settings file at start-up.
struct Settings {
    WindowSize size{kDefaultWidth, kDefaultHeight};
    // Key of [Hotkey] as written, empty when missing; only the settings window writes it.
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

// What of the settings the settings window shows and changes.
SettingsChoice ChoiceOf(const Settings& settings);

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

// A write's failure, its reading of the file included: text() is the whole report (the file and
// the system's reason), `reason` the system's reason alone, for a window that names the file itself.
class SettingsWriteError : public Error {
public:
    SettingsWriteError(std::u16string text, std::u16string reason) : Error(std::move(text)), reason(std::move(reason))
    {
    }
    std::u16string reason;
};

// Reads the file anew and lets `edit` change it; when it says it did (true), writes the whole file
// back, without the comments and empty lines of the text read, in the encoding it had: but a file
// in the ANSI code page (a missing file too) whose new text the code page cannot hold becomes
// UTF-8 with its byte-order mark. When `edit` gives false the file is not touched. The new
// content goes to a temporary file beside the target, which replaces the target only once it is
// complete and keeps the old file's attributes and security; a symbolic link stays a link to the
// new file. A failure at any step throws SettingsWriteError and leaves the old file as it was and
// no temporary file behind. True when the file was written.
bool WriteIniEdits(const std::wstring& path, const std::function<bool(IniFile&)>& edit,
                   const WriteOps& ops = SystemWriteOps());

// Writes bytes to a temporary file beside path and puts it in path's place once it is on disk, as
// WriteIniEdits does; throws SettingsWriteError naming path.
void ReplaceFileContent(const std::wstring& path, const std::string& bytes, const WriteOps& ops = SystemWriteOps());

// Sets Width and Height of [MainForm] through WriteIniEdits, always writing the file.
void WriteSize(const std::wstring& path, int width, int height, const WriteOps& ops = SystemWriteOps());

// Writes what the user changed in the settings window (ApplySettingsChoice) through
// WriteIniEdits; false, the file untouched, when that is nothing.
bool WriteSettings(const std::wstring& path, const SettingsChoice& shown, const SettingsChoice& chosen,
                   const WriteOps& ops = SystemWriteOps());

}  // namespace ostrel::win
