#pragma once
// How an insert with the keys reaches a target, by the target's traits (TargetTable): the paste,
// the text typed as characters, or the text left on the clipboard with a notice; and whether the
// Left presses back to a {{cursor}} mark go out afterwards.
#include "core/KeyInsert.h"
#include "core/TargetTable.h"

#include <cstddef>
#include <string_view>

namespace ostrel {

// The longest text typed as characters, in UTF-16 units: a longer one goes on the clipboard.
inline constexpr size_t kMaxTypedUnits = 10000;

enum class InsertWay {
    Paste,      // the text on the clipboard and the paste's chord
    Type,       // typed as characters, the clipboard left as it was
    Clipboard,  // on the clipboard for the user, the window given the foreground back, the notice told
};

struct WayDecision {
    InsertWay way;
    InsertNotice notice;  // for Clipboard
    bool operator==(const WayDecision&) const = default;
};

// Whether the text holds a line break (CR or LF).
bool HasLineBreak(std::u16string_view text) noexcept;

// The way for traits and text: the traits' way, except that a text longer than kMaxTypedUnits is
// not typed (TypeTooLong), nor one with a line break into a console or terminal, where each line
// would run as a command (TypeLines); a None gives PasteOff.
WayDecision DecideWay(const TargetTraits& traits, std::u16string_view text);

// What is known once the text is in, before the Left presses.
struct CaretFacts {
    bool lineBreaks = false;      // the text holds a line break
    bool singleLineEdit = false;  // the focused control is an edit without ES_MULTILINE
    bool stillInFront = true;     // the foreground window and its focus are still the target's
};

// Whether the Left presses go out: only where Left moves a caret, never into a remote desktop or
// a virtual machine (its far side pastes later), never into a single-line edit when the text has
// line breaks (the edit takes only its first line, so the count would be wrong), and only while
// the target is still in front (otherwise the keys would reach another window; nothing is told,
// as the text is in).
bool CaretBackGoes(const TargetTraits& traits, const CaretFacts& facts) noexcept;

}  // namespace ostrel
