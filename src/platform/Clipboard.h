#pragma once
// The system clipboard as the program uses it: one text replaces everything on it.
#include <string>

namespace ostrel::win {

// Replaces the whole content of the clipboard with the text as one CF_UNICODETEXT item (its
// code units and a terminating zero). A clipboard that another program holds open is tried
// again for about a second. Throws ostrel::Error with the user's text when the
// clipboard cannot be opened or does not take the data; the clipboard is closed on every path.
// keptFromHistory: the text also carries the registered formats "CanIncludeInClipboardHistory"
// and "CanUploadToCloudClipboard" with a DWORD 0, which keep it out of Windows' clipboard history
// (Win+V) and the cloud clipboard; the pasted text is the same.
void SetClipboardText(const std::u16string& text, bool keptFromHistory = false);

// The clipboard's text (CF_UNICODETEXT up to its first zero unit); empty when it holds none or
// cannot be opened within about a second.
std::u16string ReadClipboardText();

// The registered formats that say whether a clipboard content may go into the history and the cloud.
constexpr wchar_t kClipboardHistoryFormat[] = L"CanIncludeInClipboardHistory";
constexpr wchar_t kCloudClipboardFormat[] = L"CanUploadToCloudClipboard";

}  // namespace ostrel::win
