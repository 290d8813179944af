#include "TextInsert.h"

#include "TextDragDrop.h"
#include "core/InsertWay.h"
#include "platform/App.h"
#include "platform/Clipboard.h"
#include "platform/PlaceholderValues.h"
#include "platform/TypeText.h"

namespace ostrel {

namespace {
// How long an insert waits for the Enter that chose the snippet to be let go.
constexpr DWORD kEnterReleaseWaitMs = 500;
// How long it waits for the target's control to take the keyboard focus back.
constexpr DWORD kFocusBackWaitMs = 500;

// The Enter let go, the foreground given back, the palette hidden: the start of every step that
// gives the target the foreground back. True when the target came to the front.
bool BackToTarget(const win::InsertTarget& target, const std::function<void()>& hide)
{
    // The Enter that chose the snippet is let go first: its repeats and its release would
    // otherwise reach the window that gets the foreground (bounded: a key held on goes on).
    win::WaitForKeyUp(VK_RETURN, kEnterReleaseWaitMs);
    const bool back = win::GiveForegroundBack(target);
    hide();
    return back;
}

// The Left presses back to the template's mark, once the text is in: where the traits let them go
// and the target is still in front (CaretBackGoes). False when the system did not take them all.
// wait: what has to happen first (after a paste, the target taking the text); none after typing.
bool CaretBack(const std::u16string& text, const win::InsertTarget& target, const TargetTraits& traits,
               const InsertOptions& options, const std::function<bool()>& wait = {})
{
    if (options.caretBack == 0) return true;
    CaretFacts facts{
        .lineBreaks = HasLineBreak(text), .singleLineEdit = win::IsSingleLineEdit(target.focus), .stillInFront = true};
    // Where none would go anyway, nothing is waited for.
    if (!CaretBackGoes(traits, facts) || (wait && !wait())) return true;
    facts.stillInFront = win::StillInFront(target);
    if (!CaretBackGoes(traits, facts)) return true;
    return win::SendCaretBack(options.caretBack, target, options.send);
}

// After a paste: whether the target has the text by now, so that the Left presses go. With the
// text offered, once the target asked for it and a short settle passed (none when it never asks);
// otherwise a fixed settle after the keys.
bool PasteTaken(win::ClipboardKeeper* keeper)
{
    const CaretWait wait = keeper ? keeper->WaitForPasteTaken() : CaretWait::RenderedBefore;
    if (!keeper) win::WaitHandlingSentMessages(CaretSettleMs(wait));
    return wait != CaretWait::NotTaken;
}

// The steps after the clipboard's.
InsertNotice GiveBackAndPaste(const std::u16string& text, InsertDecision decision, const win::InsertTarget& target,
                              const std::function<void()>& hide, const InsertOptions& options,
                              const TargetTraits& traits, win::ClipboardKeeper* keeper)
{
    if (decision.steps == InsertSteps::ClipboardOnly) {
        hide();
        return decision.notice;
    }
    const bool back = BackToTarget(target, hide);
    if (decision.steps != InsertSteps::ClipboardPaste) return decision.notice;
    // The window's control may take the focus back a moment after the window came to the front
    // (browsers, Electron programs, Office): keys sent before would reach nothing. A posted
    // WM_PASTE reaches only standard edit controls; the chord is understood everywhere. Keys go
    // only to the window that came to the front.
    if (back && !win::WaitForFocusBack(target, kFocusBackWaitMs)) return InsertNotice::NoFocus;
    if (back && keeper) keeper->PasteKeysSending();
    const bool pasted = back && win::SendPaste(traits.chord, options.send, target);
    const InsertNotice notice = NoticeAfterPaste(back, pasted);
    // The caret back to the template's mark: only once the whole paste was taken, and once the
    // target has the text (a program that pastes late, a rich web editor, would take the presses
    // first); not at all where it never asked for it.
    if (pasted && !CaretBack(text, target, traits, options, [keeper] { return PasteTaken(keeper); }))
        return InsertNotice::KeysNotSent;
    return notice;
}

// The text typed as characters into the target; the clipboard is touched only where the text
// could not be typed whole: it then waits there, with the notice.
InsertNotice TypeInto(const std::u16string& text, const win::InsertTarget& target, const std::function<void()>& hide,
                      const InsertOptions& options, const TargetTraits& traits)
{
    InsertNotice notice = InsertNotice::SwitchFailed;
    if (BackToTarget(target, hide)) {
        if (!win::WaitForFocusBack(target, kFocusBackWaitMs)) {
            notice = InsertNotice::NoFocus;
        } else {
            switch (win::TypeText(text, target, options.send)) {
                case win::TypeOutcome::Typed:
                    // Right after the characters: they are in once the system took them.
                    return CaretBack(text, target, traits, options) ? InsertNotice::None : InsertNotice::KeysNotSent;
                case win::TypeOutcome::TargetLeft:
                    notice = InsertNotice::TypeStopped;
                    break;
                case win::TypeOutcome::KeysNotTaken:
                    notice = InsertNotice::KeysNotSent;
                    break;
            }
        }
    }
    win::SetClipboardText(text, MarksForSnippet(options.keptFromHistory, traits.remote));
    return notice;
}

}  // namespace

InsertNotice InsertWithKeys(const std::u16string& text, InsertDecision decision, const win::InsertTarget& target,
                            const std::function<void()>& hide, const InsertOptions& options)
{
    const TargetTraits traits = options.traits ? *options.traits : win::TraitsOf(target);
    if (decision.steps == InsertSteps::ClipboardPaste) {
        const WayDecision way = DecideWay(traits, text);
        if (way.way == InsertWay::Type) return TypeInto(text, target, hide, options, traits);
        // The text waits for the user, the window given the foreground back as for an administrator's.
        if (way.way == InsertWay::Clipboard) decision = {InsertSteps::ClipboardGiveBack, way.notice};
    }
    // The same first step as a drag: a clipboard that cannot be opened is reported, and then
    // nothing else happens. The user's content is kept only for a paste: a text that waits on
    // the clipboard for the user stays there; and only where the target's row lets it come back.
    // The keeper puts the text there either way. A {{cursor}} template's text is offered even with
    // nothing kept: its Left presses wait for it.
    win::ClipboardKeeper* keeper =
        decision.steps == InsertSteps::ClipboardPaste && traits.restoreClipboard ? options.keeper : nullptr;
    const SnippetMarks marks = MarksForSnippet(options.keptFromHistory, traits.remote);
    if (!keeper)
        win::SetClipboardText(text, marks);
    else if (!keeper->Offer(text, marks, {target.window, target.focus, traits.opensClipboardWithoutWindow},
                            options.caretBack > 0))
        keeper = nullptr;  // nothing offered
    if (!keeper) return GiveBackAndPaste(text, decision, target, hide, options, traits, nullptr);
    // The keeper learns how the insert ended, also when a step throws: the text then stays.
    InsertNotice notice = InsertNotice::KeysNotSent;
    try {
        notice = GiveBackAndPaste(text, decision, target, hide, options, traits, keeper);
    } catch (...) {
        keeper->InsertEnded(notice);
        throw;
    }
    keeper->InsertEnded(notice);
    return notice;
}

namespace {
// What the user is told of a notice for target: nothing for none.
std::u16string NoticeText(InsertNotice notice, const win::TargetProcess& target)
{
    return notice == InsertNotice::None ? std::u16string()
                                        : InsertNoticeText(notice, target.imagePath, target.windowTitle);
}
}  // namespace

Inserter::Inserter(win::SendInputFn send) : send_(send) {}

Inserter::~Inserter() = default;

void Inserter::Configure(const win::Settings& settings)
{
    clipboardHistory_ = settings.clipboardHistory;
    placeholders_ = settings.placeholders;
    pasteRules_ = settings.pasteRules;
    // With the setting off, the keeper only offers a {{cursor}} template's text. Configured again
    // (the settings window's OK), a keeper of the same settings stays, with what it keeps.
    if (keeper_ && keeperKeepsContent_ == settings.restoreClipboard && keeperSettleMs_ == settings.restoreDelayMs)
        return;
    keeper_ =
        std::make_unique<win::ClipboardKeeper>(settings.restoreDelayMs, kRestoreTakeBoundMs, settings.restoreClipboard);
    keeperKeepsContent_ = settings.restoreClipboard;
    keeperSettleMs_ = settings.restoreDelayMs;
}

void Inserter::StopKeeping() noexcept
{
    keeper_.reset();
}

void Inserter::HotkeyPressed()
{
    const win::InsertTarget front = win::ForegroundTarget();
    switch (ForegroundAtHotkey(front.window != nullptr, front.window && win::IsOwnWindow(front.window))) {
        case AtHotkey::Remember:
            target_ = front;
            break;
        case AtHotkey::Forget:
            target_ = {};
            break;
        case AtHotkey::Keep:
            break;
    }
}

void Inserter::GiveForegroundBack()
{
    win::GiveForegroundBack(target_);
}

// A template's placeholders filled in once it is chosen (the clipboard read only if one asks for
// it); with the keys, the Left presses back to its {{cursor}} mark are counted, for a drag the
// mark is removed.
Expanded Inserter::Prepare(std::u16string_view snippet, bool withKeys, const FieldValues& fields) const
{
    if (placeholders_) {
        PlaceholderValues values = win::SystemPlaceholderValues();
        // While the user's clipboard is kept, its text is the kept copy's: the clipboard itself
        // holds the previous snippet, and reading it would end the keeping.
        if (keeper_ && keeper_->Keeping()) values.clipboard = [this] { return keeper_->KeptText(); };
        return ExpandPlaceholders(snippet, values, withKeys, fields);
    }
    Expanded plain;
    plain.text = std::u16string(snippet);
    return plain;
}

std::vector<Field> Inserter::FieldsOf(std::u16string_view snippet) const
{
    return placeholders_ ? ParseFields(snippet) : std::vector<Field>{};
}

std::u16string Inserter::InsertWithKeys(std::optional<std::u16string_view> snippet, const std::function<void()>& hide,
                                        const FieldValues& fields)
{
    delivered_ = false;
    const Expanded expanded = snippet ? Prepare(*snippet, true, fields) : Expanded{};
    const win::TargetProcess target = win::InspectTarget(target_.window);
    const InsertDecision decision = DecideInsert(snippet.has_value(), expanded.text.empty(), target.state);
    if (decision.steps == InsertSteps::Nothing) return {};
    // Kept out of the clipboard history and the cloud unless the settings let it in: the
    // snippet is the program's, not something the user copied.
    const InsertNotice notice = ostrel::InsertWithKeys(expanded.text, decision, target_, hide,
                                                       {.keptFromHistory = !clipboardHistory_,
                                                        .send = send_,
                                                        .caretBack = expanded.leftKeys,
                                                        .keeper = keeper_.get(),
                                                        .traits = win::TraitsOf(target_, pasteRules_.rules)});
    delivered_ = notice == InsertNotice::None;
    return NoticeText(notice, target);
}

std::u16string Inserter::Drag(std::u16string_view snippet)
{
    // The paste is posted whatever the window; Windows drops it silently at an administrator's
    // window, so the user is told that the text waits on the clipboard.
    delivered_ = false;
    bool dropped = false;
    const HWND pasted = StartTextDrag(Prepare(snippet, false).text, &dropped);
    delivered_ = dropped;
    if (!pasted) return {};
    const win::TargetProcess target = win::InspectTarget(pasted);
    const InsertNotice notice = NoticeAfterDragPaste(target.state);
    delivered_ = notice == InsertNotice::None;
    return NoticeText(notice, target);
}

}  // namespace ostrel
