#pragma once
// Unit TextInsert: one text inserted with the keys into the window the user was typing in, beside
// the drag's unit: the text put on the clipboard, the Enter that chose it let go, the window given
// the foreground back and then its control the focus, and the paste's keys sent there.
#include "core/KeyInsert.h"
#include "platform/ClipboardKeeper.h"
#include "platform/Input.h"

#include <functional>
#include <string>

namespace ostrel {

struct InsertOptions {
    // The clipboard's text kept out of the clipboard history and the cloud clipboard.
    bool keptFromHistory = true;
    // SendInput, or a test's stand-in.
    win::SendInputFn send = ::SendInput;
    // Left presses after the paste, back to a {{cursor}} mark (where Left moves a caret).
    size_t caretBack = 0;
    // Where the user's clipboard is kept and given back after the paste; none: the text replaces it.
    win::ClipboardKeeper* keeper = nullptr;
};

// Carries out decision's steps (DecideInsert; not Nothing) for text and target, and returns the
// notice to tell: the clipboard first (an ostrel::Error from it passes to the caller and nothing
// else happens); for the steps that give the foreground back, the Enter let go first (bounded);
// hide is called once the palette's part is over (after the foreground went back, before keys).
// With a keeper, the text is offered through it and it learns how the insert ended.
InsertNotice InsertWithKeys(const std::u16string& text, InsertDecision decision, const win::InsertTarget& target,
                            const std::function<void()>& hide, const InsertOptions& options = {});

}  // namespace ostrel
