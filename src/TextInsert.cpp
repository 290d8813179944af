#include "TextInsert.h"

#include "platform/Clipboard.h"

namespace ostrel {

namespace {
// How long an insert waits for the Enter that chose the snippet to be let go.
constexpr DWORD kEnterReleaseWaitMs = 500;
// How long it waits for the target's control to take the keyboard focus back.
constexpr DWORD kFocusBackWaitMs = 500;

// The steps after the clipboard's.
InsertNotice GiveBackAndPaste(InsertDecision decision, const win::InsertTarget& target,
                              const std::function<void()>& hide, const InsertOptions& options)
{
    if (decision.steps == InsertSteps::ClipboardOnly) {
        hide();
        return decision.notice;
    }
    // The Enter that chose the snippet is let go first: its repeats and its release would
    // otherwise reach the window that gets the foreground (bounded: a key held on goes on).
    win::WaitForKeyUp(VK_RETURN, kEnterReleaseWaitMs);
    const bool back = win::GiveForegroundBack(target);
    hide();
    if (decision.steps != InsertSteps::ClipboardPaste) return decision.notice;
    // The window's control may take the focus back a moment after the window came to the front
    // (browsers, Electron programs, Office): keys sent before would reach nothing. A posted
    // WM_PASTE reaches only standard edit controls; the chord is understood everywhere. Keys go
    // only to the window that came to the front.
    if (back && !win::WaitForFocusBack(target, kFocusBackWaitMs)) return InsertNotice::NoFocus;
    const bool pasted = back && win::SendPaste(win::PasteChordFor(target), options.send, target);
    const InsertNotice notice = NoticeAfterPaste(back, pasted);
    // The caret back to the template's mark: only once the whole paste was taken.
    if (pasted && options.caretBack > 0 && !win::SendCaretBack(options.caretBack, target, options.send))
        return InsertNotice::KeysNotSent;
    return notice;
}

}  // namespace

InsertNotice InsertWithKeys(const std::u16string& text, InsertDecision decision, const win::InsertTarget& target,
                            const std::function<void()>& hide, const InsertOptions& options)
{
    // The same first step as a drag: a clipboard that cannot be opened is reported, and then
    // nothing else happens. The user's content is kept only for a paste: a text that waits on
    // the clipboard for the user stays there. The keeper puts the text there either way.
    win::ClipboardKeeper* keeper = decision.steps == InsertSteps::ClipboardPaste ? options.keeper : nullptr;
    if (!keeper)
        win::SetClipboardText(text, options.keptFromHistory);
    else if (!keeper->Offer(text, options.keptFromHistory, target.window))
        keeper = nullptr;  // nothing kept
    if (!keeper) return GiveBackAndPaste(decision, target, hide, options);
    // The keeper learns how the insert ended, also when a step throws: the text then stays.
    InsertNotice notice = InsertNotice::KeysNotSent;
    try {
        notice = GiveBackAndPaste(decision, target, hide, options);
    } catch (...) {
        keeper->InsertEnded(notice);
        throw;
    }
    keeper->InsertEnded(notice);
    return notice;
}

}  // namespace ostrel
