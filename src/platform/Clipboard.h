#pragma once
// The system clipboard as the program uses it: one text replaces everything on it.
#include "core/ClipboardRestore.h"
#include "platform/Win.h"

#include <string>

namespace ostrel::win {

// Replaces the whole content of the clipboard with the text as one CF_UNICODETEXT item (its
// code units and a terminating zero). A clipboard that another program holds open is tried
// again for about a second. Throws ostrel::Error with the user's text when the
// clipboard cannot be opened or does not take the data; the clipboard is closed on every path.
// marks: the text also carries the registered formats "CanIncludeInClipboardHistory" and
// "CanUploadToCloudClipboard" with a DWORD 0 (keptFromHistory), which keep it out of Windows'
// clipboard history (Win+V) and the cloud clipboard, and "ExcludeClipboardContentFromMonitorProcessing"
// (notForMonitors), which clipboard managers take as "do not read, do not keep"; the pasted text is
// the same.
void SetClipboardText(const std::u16string& text, SnippetMarks marks = {});

// The clipboard's text (CF_UNICODETEXT up to its first zero unit); empty when it holds none or
// cannot be opened within about a second.
std::u16string ReadClipboardText();

// The registered formats that say whether a clipboard content may go into the history and the cloud.
constexpr wchar_t kClipboardHistoryFormat[] = L"CanIncludeInClipboardHistory";
constexpr wchar_t kCloudClipboardFormat[] = L"CanUploadToCloudClipboard";
// The registered format that keeps clipboard managers away from a content.
constexpr wchar_t kNotForMonitorsFormat[] = L"ExcludeClipboardContentFromMonitorProcessing";

// The steps the functions above are made of, which the clipboard keeper (ClipboardKeeper.h) takes too.

// Closes the clipboard that the caller opened, on every path.
class OpenClipboardGuard {
public:
    OpenClipboardGuard() = default;
    ~OpenClipboardGuard() { ::CloseClipboard(); }
    OpenClipboardGuard(const OpenClipboardGuard&) = delete;
    OpenClipboardGuard& operator=(const OpenClipboardGuard&) = delete;
};

// Opens the clipboard for owner, trying a busy one again for about a second.
bool OpenClipboardPatiently(HWND owner);

// Opens the clipboard for owner as SetClipboardText does, or throws its error.
void OpenClipboardOrThrow(HWND owner);

// The text of a CF_UNICODETEXT block, up to its first zero unit or its end; empty for a block that
// cannot be locked.
std::u16string TextOfBlock(HANDLE block);

// The text as a CF_UNICODETEXT block: its code units and the terminating zero; none when memory
// runs out.
UniqueGlobal TryTextBlock(const std::u16string& text) noexcept;

// The same, or SetClipboardText's error when memory runs out.
UniqueGlobal TextBlock(const std::u16string& text);

// Empties the clipboard, which the caller has opened, or throws SetClipboardText's error.
void EmptyOpenClipboard();

// Replaces the content of the clipboard, which the caller has opened, with the text's block, as
// SetClipboardText does (and with its errors).
void PutTextBlock(UniqueGlobal block, SnippetMarks marks);

// The two formats that keep a content out of the clipboard history and the cloud, each with a
// DWORD 0, put on the clipboard that the caller has opened. Without them the content still
// pastes; it may then show in the history, as any copy does.
void PutKeptFromHistory() noexcept;
// The formats of marks put on the clipboard that the caller has opened, as PutKeptFromHistory.
void PutSnippetMarks(SnippetMarks marks) noexcept;

}  // namespace ostrel::win
