#pragma once
// Unit TextInsert: one text inserted with the keys into the window the user was typing in, beside
// the drag's unit: the text put on the clipboard, the Enter that chose it let go, the window given
// the foreground back and then its control the focus, and the paste's keys sent there. And the
// palette's inserter around it: the window remembered at the hotkey, the [Insert] settings, the
// keeper of the user's clipboard, and a snippet's text made ready for the keys or for a drag.
#include "core/KeyInsert.h"
#include "core/Placeholders.h"
#include "core/TargetTable.h"
#include "platform/ClipboardKeeper.h"
#include "platform/Input.h"
#include "platform/Settings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct InsertOptions {
    // The clipboard's text kept out of the clipboard history and the cloud clipboard.
    bool keptFromHistory = true;
    // SendInput, or a test's stand-in.
    win::SendInputFn send = ::SendInput;
    // Left presses after the paste, back to a {{cursor}} mark (where Left moves a caret).
    size_t caretBack = 0;
    // Where the user's clipboard is kept and given back after the paste, and the text offered for
    // the Left presses to wait for; none: the text replaces the clipboard.
    win::ClipboardKeeper* keeper = nullptr;
    // What the target takes; none: its row of the target table (win::TraitsOf, no rules).
    std::optional<TargetTraits> traits{};
};

// Carries out decision's steps (DecideInsert; not Nothing) for text and target, and returns the
// notice to tell: the clipboard first (an ostrel::Error from it passes to the caller and nothing
// else happens); for the steps that give the foreground back, the Enter let go first (bounded);
// hide is called once the palette's part is over (after the foreground went back, before keys).
// With a keeper, the text is offered through it and it learns how the insert ended; not where the
// target's traits say its clipboard is not given back.
// A paste goes the way the target's traits give (DecideWay): the chord; the text typed as
// characters, the clipboard untouched unless the typing could not be done (then the text waits
// there, with the notice); or the text left on the clipboard with the notice, the target given the
// foreground back. The Left presses back to a {{cursor}} mark go where CaretBackGoes lets them:
// after a paste once the target took the text (ClipboardKeeper::WaitForPasteTaken), and without a
// keeper a fixed settle after the keys.
InsertNotice InsertWithKeys(const std::u16string& text, InsertDecision decision, const win::InsertTarget& target,
                            const std::function<void()>& hide, const InsertOptions& options = {});

// What the palette inserts with: where a snippet chosen with the keys goes and how. Each insert
// and each drag gives back the notice to show the user (empty when there is nothing to tell): why
// the text waits on the clipboard.
class Inserter {
public:
    // send: SendInput, or a test's stand-in.
    explicit Inserter(win::SendInputFn send = ::SendInput);
    ~Inserter();
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    // The [Insert] settings: the clipboard's history, the placeholders, the clipboard given back.
    void Configure(const win::Settings& settings);
    // The keeper goes: a text it still offers by delayed rendering is put on the clipboard for
    // real, and stays there.
    void StopKeeping() noexcept;

    // The hotkey was pressed: the window the user was typing in is remembered; with the palette
    // already in front, the window remembered before stays; with nothing in front, none is.
    void HotkeyPressed();
    // The palette was shown from the tray icon: there is no window to go back to.
    void Forget() noexcept { target_ = {}; }
    // Escape: the remembered window back in front (before the palette hides, so that nothing
    // below it is activated in between).
    void GiveForegroundBack();

    // The fill-in fields the user is asked for before snippet is inserted with the keys: none
    // while the placeholders are off.
    std::vector<Field> FieldsOf(std::u16string_view snippet) const;
    // Inserts snippet (nothing when no snippet is selected) into the remembered window; hide is
    // called once the palette's part is over. Its placeholders are filled in first, its fill-in
    // fields with the values given (their defaults where none is).
    std::u16string InsertWithKeys(std::optional<std::u16string_view> snippet, const std::function<void()>& hide,
                                  const FieldValues& fields = {});
    // Drags snippet out, its placeholders filled in (its {{cursor}} mark removed, its fill-in
    // fields given their defaults: no window can ask in the middle of a drag).
    std::u16string Drag(std::u16string_view snippet);
    // Whether the last insert or drag delivered its text: the paste's keys sent with nothing to
    // tell, the text dropped onto a window, or pasted into one that can take it.
    bool Delivered() const noexcept { return delivered_; }

    const win::InsertTarget& Target() const noexcept { return target_; }
    // The [Paste] rules as read, with the lines that could not be used.
    const PasteRules& Rules() const noexcept { return pasteRules_; }

private:
    Expanded Prepare(std::u16string_view snippet, bool withKeys, const FieldValues& fields = {}) const;

    win::SendInputFn send_;
    win::InsertTarget target_;
    bool placeholders_ = false;
    bool clipboardHistory_ = false;
    PasteRules pasteRules_;
    std::unique_ptr<win::ClipboardKeeper> keeper_;
    // What the keeper was made with: a new configuration with the same keeps it, and what it is
    // keeping or offering meanwhile.
    bool keeperKeepsContent_ = false;
    int keeperSettleMs_ = 0;
    bool delivered_ = false;
};

}  // namespace ostrel
