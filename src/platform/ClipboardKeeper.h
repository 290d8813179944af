#pragma once
// The user's clipboard given back after an insert with the keys, once the text has been pasted:
// the clipboard layer's part of ClipboardRestore.
#include "core/ClipboardRestore.h"
#include "platform/Window.h"

#include <string>
#include <utility>
#include <vector>

namespace ostrel::win {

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
// real, so that it stays on the clipboard, and the copy is wiped. A clipboard marked as not for
// clipboard monitors is never kept.
class ClipboardKeeper final : public Window {
public:
    ClipboardKeeper(DWORD settleMs, DWORD takeBoundMs = kRestoreTakeBoundMs);
    ~ClipboardKeeper();

    // Puts the text on the clipboard for a paste into target's window, as SetClipboardText does
    // (and with its errors): offered by delayed rendering, with the content kept, when there is
    // content to keep; true then. False when the clipboard held nothing that can be kept, was
    // marked as not for clipboard monitors, or the keeper has no window: the text is then on the clipboard as
    // SetClipboardText puts it. An offer while the previous one's copy is still kept, with the clipboard still holding
    // that offer, carries the copy over: it is the user's content, not the previous snippet.
    bool Offer(const std::u16string& text, bool keptFromHistory, HWND target);

    // The paste's keys are about to go out: the requests for the text sent before are handled
    // first (a program that read the clipboard as it changed did not paste), and only a request
    // after this can be the target's paste.
    void PasteKeysSending();

    // The insert is over with this notice (None: the paste's keys were all sent).
    void InsertEnded(InsertNotice notice);

    // Whether a copy of the clipboard is kept to be given back.
    bool Keeping() const { return restore_.Keeping(); }
    // The text of the copy kept (empty when it has none): what the user's clipboard holds for a
    // template's {{clipboard}} while it is kept. Reading the clipboard itself then would take the
    // snippet offered, which ends the keeping.
    std::u16string KeptText() const;

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void Carry(RestoreStep step);
    // The offered text's data put on the clipboard, which the caller has opened.
    void RenderOpen();
    void RenderNow();
    bool PutBack();  // false where the clipboard changed or could not be opened
    // The clipboard still holds what this object last put there.
    bool StillOurs() const;
    // The copy let go, each block wiped first: it may hold a password.
    void ForgetKept() noexcept;

    DWORD settleMs_, takeBoundMs_;
    ClipboardRestore restore_;
    std::vector<std::pair<UINT, UniqueGlobal>> kept_;  // the copy, each format's block
    std::u16string text_;                              // the text offered, while its data is not rendered
    bool offered_ = false;                             // CF_UNICODETEXT on the clipboard waits for its data
    DWORD targetProcess_ = 0;
    DWORD sequence_ = 0;  // the clipboard's sequence number after this object's last change
};

}  // namespace ostrel::win
