#pragma once
// The system clipboard as the program uses it: one text replaces everything on it; with the
// keeper, the user's content comes back once the text has been pasted.
#include "core/ClipboardRestore.h"
#include "platform/Window.h"

#include <string>
#include <utility>
#include <vector>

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

// The user's clipboard kept through an insert with the keys and given back once the target has
// taken the text. Offer keeps a copy of every format ClipboardRestore keeps and offers the text by
// delayed rendering: the clipboard holds CF_UNICODETEXT without data, and the target's paste asks
// this object's window for it (WM_RENDERFORMAT). After that ask and the settle, the copy goes back
// if the clipboard is still as the rendering left it; ClipboardRestore says when it is let go
// instead. Everything runs on the thread that made the object, from its message loop: the
// target's ask waits until that thread takes messages again.
//
// Lifetime: one object for as long as the program inserts; its message-only window owns the
// clipboard while a text is offered. When the object goes, a text still offered is rendered for
// real, so that it stays on the clipboard.
class ClipboardKeeper final : public Window {
public:
    ClipboardKeeper(DWORD settleMs, DWORD takeBoundMs = kRestoreTakeBoundMs);
    ~ClipboardKeeper();

    // Puts the text on the clipboard for a paste into target's window, as SetClipboardText does
    // (and with its errors): offered by delayed rendering, with the content kept, when there is
    // content to keep; true then. False when the clipboard held nothing that can be kept (or the
    // keeper has no window): the text is then on the clipboard as SetClipboardText puts it. An
    // offer while the previous one's copy is still kept, with the clipboard still holding that
    // offer, carries the copy over: it is the user's content, not the previous snippet.
    bool Offer(const std::u16string& text, bool keptFromHistory, HWND target);

    // The insert is over with this notice (None: the paste's keys were all sent).
    void InsertEnded(InsertNotice notice);

    // Whether a copy of the clipboard is kept to be given back.
    bool Keeping() const { return restore_.Keeping(); }

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void Carry(RestoreStep step);
    // The offered text's data put on the clipboard, which the caller has opened.
    void RenderOpen();
    void RenderNow();
    bool PutBack();  // false where the clipboard changed or could not be opened
    // The clipboard still holds what this object last put there.
    bool StillOurs() const;

    DWORD settleMs_, takeBoundMs_;
    ClipboardRestore restore_;
    std::vector<std::pair<UINT, UniqueGlobal>> kept_;  // the copy, each format's block
    std::u16string text_;                              // the text offered, while its data is not rendered
    bool offered_ = false;                             // CF_UNICODETEXT on the clipboard waits for its data
    DWORD targetProcess_ = 0;
    DWORD sequence_ = 0;  // the clipboard's sequence number after this object's last change
};

}  // namespace ostrel::win
