#pragma once
// The user's clipboard given back after an insert with the keys, once the text has been pasted:
// the clipboard layer's part of ClipboardRestore.
#include "core/ClipboardRestore.h"
#include "platform/Window.h"

#include <string>
#include <utility>
#include <vector>

namespace ostrel::win {

// The window a snippet's paste goes to, as the keeper needs to know it at the offer.
struct PasteTarget {
    HWND root = nullptr;   // its top-level window
    HWND focus = nullptr;  // its control that had the keyboard focus at the hotkey, when one was seen
    // Its program opens the clipboard without a window (Windows Terminal does): a request with no
    // window open on the clipboard is its paste.
    bool readsWithoutWindow = false;
};

// The user's clipboard kept through an insert with the keys and given back once the target has
// taken the text. Offer keeps a copy of every format ClipboardRestore keeps and offers the text by
// delayed rendering: the clipboard holds CF_UNICODETEXT without data, and the target's paste asks
// this object's window for it (WM_RENDERFORMAT). After that ask and the settle, the target's
// thread is sent a message; once it has answered (it is back in its message loop, its paste
// handled), the copy goes back if the clipboard is still as the rendering left it.
// ClipboardRestore says when it is let go instead. Everything runs on the thread that made the
// object, from its message loop: the target's ask waits until that thread takes messages again.
//
// A keeper made not to keep the content (keepsContent false) offers a text by delayed rendering
// only for a template's {{cursor}}, whose Left presses wait for the target to take the text
// (WaitForPasteTaken); nothing is put back then.
//
// Lifetime: one object for as long as the program inserts; its message-only window owns the
// clipboard while a text is offered. When the object goes (before the message loop ends), a text
// still offered is rendered for real, so that it stays on the clipboard; a copy whose settle is
// underway goes back only once the target's thread has answered, waited for at most
// kRestoreIdleBoundAtEndMs; the copy is wiped. A clipboard marked as not for clipboard monitors is
// never kept.
class ClipboardKeeper final : public Window {
public:
    explicit ClipboardKeeper(DWORD settleMs, DWORD takeBoundMs = kRestoreTakeBoundMs, bool keepsContent = true);
    ~ClipboardKeeper();

    // Puts the text on the clipboard for a paste into target, as SetClipboardText does (and with
    // its errors, and its marks): offered by delayed rendering, with the content kept, when this
    // keeper keeps content and there is content to keep; offered so without a copy where
    // forCaret (a {{cursor}} template) asks for it. True when offered by delayed rendering. False
    // otherwise (nothing that can be kept, a clipboard marked as not for clipboard monitors, a
    // system that takes no delayed data, no window): the text is then on the clipboard as
    // SetClipboardText puts it. An offer while the previous one's copy is still kept, with the
    // clipboard still holding that offer, carries the copy over: it is the user's content, not the
    // previous snippet. The processes whose request is the target's paste are worked out here:
    // those of target's windows (a UWP app's core window's too) and the processes they started.
    bool Offer(const std::u16string& text, SnippetMarks marks, const PasteTarget& target, bool forCaret = false);

    // The paste's keys are about to go out: the requests for the text sent before are handled
    // first (a program that read the clipboard as it changed did not paste), and only a request
    // after this can be the target's paste.
    void PasteKeysSending();

    // After the paste's keys, before a {{cursor}} template's Left presses: waits, handling the
    // messages sent meanwhile (the target's request among them), until the target has taken the
    // text and a short settle passed, or, where the text was on the clipboard for real before the
    // target's paste (rendered for another reader, or never offered), a fixed settle after the
    // keys; at most boundMs after the keys for the take. NotTaken: the Left presses are not sent.
    CaretWait WaitForPasteTaken(DWORD boundMs = kCaretTakeBoundMs);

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
    // The target's thread sent WM_NULL, its answer awaited: false where it cannot be sent.
    bool AskTargetsThread();
    // Who holds the clipboard open for a request now.
    Asker AskerNow() const;
    // The offered text's data put on the clipboard, which the caller has opened.
    void RenderOpen();
    void RenderNow();
    bool PutBack();  // false where the clipboard changed or could not be opened
    // The clipboard still holds what this object last put there.
    bool StillOurs() const;
    // The copy let go, each block wiped first: it may hold a password.
    void ForgetKept() noexcept;
    // At the end: a pending offer rendered, a settling copy put back once the target answered.
    void Finish() noexcept;

    DWORD settleMs_, takeBoundMs_;
    bool keepsContent_;
    ClipboardRestore restore_;
    std::vector<std::pair<UINT, UniqueGlobal>> kept_;  // the copy, each format's block
    std::u16string text_;                              // the text offered, while its data is not rendered
    bool offered_ = false;                             // CF_UNICODETEXT on the clipboard waits for its data
    std::vector<DWORD> targetProcesses_;               // whose request is the target's paste
    bool readsWithoutWindow_ = false;
    HWND answering_ = nullptr;  // the window of the target's thread that pastes
    DWORD sequence_ = 0;        // the clipboard's sequence number after this object's last change
    // What became of the offer for a {{cursor}} template, and when.
    TextTake take_ = TextTake::NotOffered;
    bool keysOut_ = false;
    ULONGLONG keysAt_ = 0, takenAt_ = 0;
    std::uint32_t asked_ = 0;  // the number of the last WM_NULL sent to the target's thread
};

}  // namespace ostrel::win
