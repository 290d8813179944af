#pragma once
// The system clipboard as the program uses it: one text replaces everything on it.
#include <string>

namespace ostrel::win {

// Replaces the whole content of the clipboard with the text as one CF_UNICODETEXT item (its
// code units and a terminating zero). A clipboard that another program holds open is tried
// again for about a second. Throws ostrel::Error with the user's text when the
// clipboard cannot be opened or does not take the data; the clipboard is closed on every path.
void SetClipboardText(const std::u16string& text);

}  // namespace ostrel::win
