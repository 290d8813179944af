#pragma once
// A text typed into the target as characters rather than pasted: for programs that take no paste
// keys (games, some terminals, locked-down forms). The clipboard is not touched.
#include "platform/Input.h"

#include <string_view>

namespace ostrel::win {

// How a typing ended.
enum class TypeOutcome {
    Typed,         // every character went out
    TargetLeft,    // the target's window or control lost the foreground or the focus: the rest was not sent
    KeysNotTaken,  // the system did not take every key (another desktop in front)
};

// Types text into whatever has the focus in target's window: the modifiers the user still holds
// let go first, as for a paste; then the characters in chunks (core/TypedKeys: each unit a
// character, each line break one Enter), each chunk sent only while the foreground window and,
// where target.focus is known, its thread's focused control are still target's. The system hands
// keys to the foreground window's thread as they are sent, so what was sent before a switch stays
// with the target. An empty text sends nothing. The caller keeps to the limit (CanBeTyped) and
// refuses a text with line breaks where each line would run as a command.
TypeOutcome TypeText(std::u16string_view text, const InsertTarget& target, SendInputFn send = ::SendInput);

}  // namespace ostrel::win
