#pragma once
// A text typed as characters rather than pasted, free of any platform call: whether a text may be
// typed at all, where it is cut into the batches sent one at a time, and the keystrokes of each.
// Each UTF-16 unit goes as a character of its own (a "unicode" key: no virtual key, the unit in
// the scan code's place, which the system hands to the program as that character); a line break
// goes as the Enter key, which is what a program takes as a new line (a CR or LF character is
// dropped or shown as a box by many).
#include "core/KeyInsert.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace ostrel {

// The longest text that is typed, in UTF-16 units; a longer one would hold the keyboard for
// seconds and goes on the clipboard instead.
inline constexpr std::size_t kMostTypedUnits = 10000;

// The units of text in one batch at most: the target's window and focus are checked before each
// batch, so a switch to another window lets at most this much of the text reach it.
inline constexpr std::size_t kTypedChunkUnits = 64;

// True when the text is short enough to be typed (at most kMostTypedUnits units).
bool CanBeTyped(std::u16string_view text);

// True when the text holds a CR or an LF: typed into a console or terminal, each line would run
// as a command.
bool HasLineBreaks(std::u16string_view text);

// The text cut into consecutive pieces of at most chunkUnits units each (kTypedChunkUnits by
// default), never between the two units of a surrogate pair nor between the CR and the LF of one
// line break; a piece of one unit would cut a pair, so a chunkUnits below 2 counts as 2. Empty
// for an empty text.
std::vector<std::u16string_view> TypedChunks(std::u16string_view text, std::size_t chunkUnits = kTypedChunkUnits);

// One key of a typed text: a character (unicode: stroke.vk is 0 and stroke.scan the UTF-16 unit,
// not extended) or a key of the keyboard (Enter, or a held modifier released) with its scan code.
struct TypedKey {
    KeyStroke stroke;
    bool unicode;
    bool operator==(const TypedKey&) const = default;
};

// The keystrokes of a piece of text, in order: each unit a character pressed and released (the
// two units of a surrogate pair one after the other, the high one first, as the system composes
// them); each CR LF, lone CR and lone LF one Enter pressed and released, with its scan code in the
// layout (scanOf) or, where the layout gives none, the main keyboard's. Control characters other
// than Tab and the line breaks (backspace, escape, the Ctrl+letter codes, DEL) are not typed: a
// program takes them as commands (an edit undoes on Ctrl+Z's code, a terminal interrupts on
// Ctrl+C's), not as text.
std::vector<TypedKey> TypedKeystrokes(std::u16string_view piece, const ScanMapping& scanOf);

// The release of every modifier still held (side-specific codes, in the order given), each with
// its scan code: sent before the first character, so that none is mixed into the typing (Ctrl
// with a character is a shortcut in most programs).
std::vector<TypedKey> ReleaseKeystrokes(const std::vector<std::uint16_t>& heldModifiers, const ScanMapping& scanOf);

}  // namespace ostrel
