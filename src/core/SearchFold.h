#pragma once
// The form in which the search compares texts: a query term matches a snippet when the folded
// term occurs in the folded snippet. Folding makes alike what a user considers the same
// characters, and keeps everything else as it is:
//
//   width   full-width ASCII U+FF01-FF5E      -> ASCII U+0021-007E   (ＵＳＢ１ -> usb1)
//           U+3000 ideographic space           -> U+0020 space
//           half-width katakana U+FF61-FF9D    -> full-width forms, then hiragana (ｶﾞｲﾄﾞ -> がいど,
//             and the punctuation among them   ｡｢｣､･ -> 。「」、・)
//           half-width marks U+FF9E, U+FF9F    -> U+3099, U+309A (which then compose, below)
//           U+FF5F-FF60, U+FFE0-FFE6, U+FFE8-FFEE (full-width brackets and signs, ￥, half-width
//           arrows and shapes) -> their ordinary forms, as NFKC gives them
//   kana    katakana U+30A1-30F6               -> hiragana U+3041-3096 (ガイド -> がいど)
//           ヽ ヾ U+30FD-30FE                   -> ゝ ゞ U+309D-309E
//   marks   a kana followed by the combining voiced or semi-voiced mark (U+3099, U+309A, or the
//           half-width U+FF9E, U+FF9F) becomes the composed kana, as NFC composes it (か U+3099
//           -> が, ﾊﾟ -> ぱ, ｳﾞ -> ゔ). ワヰヱヲ (or わゐゑを) with U+3099 become ヷヸヹヺ, which
//           have no hiragana form and stay as they are. A mark that composes with nothing stays
//           (the half-width ones as U+3099, U+309A).
//   alike   the wave dash 〜 U+301C (and ～, by width)    -> ~
//           the minus sign − U+2212 (and －, by width)   -> -
//           ゕ ゖ U+3095-3096 (and ヵ ヶ, by kana)       -> か (3ヶ月, 3ヵ月, 3カ月 and 3か月 alike)
//   case    upper case -> lower case, one unit to one unit (the simple mapping: no special
//           casing, İ -> i, ß stays): ASCII, Latin-1 Supplement, Latin Extended-A, Greek and
//           Coptic U+0370-03FF (with final ς -> σ), Cyrillic U+0400-04FF; and the three
//           canonical singletons K U+212A -> k, Å U+212B -> å, Ω U+2126 -> ω.
//
// Every other unit is kept, surrogates and the half-width Hangul U+FFA0-FFDC included. Other combining sequences (e +
// U+0301 for é) need the full Unicode composition tables, which the core does not carry: a SearchNormalizer given to
// the fold is called, for the whole text, only when the text holds a combining mark of U+0300-036F, U+1AB0-1AFF,
// U+1DC0-1DFF, U+20D0-20FF or U+FE20-FE2F, and its result (NFC) is folded instead. Without one, such a text folds unit
// by unit as it is.
#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

// Puts a text into Unicode normalization form C (on Windows NormalizeString with
// NormalizationC). May throw; then the fold that called it throws too.
using SearchNormalizer = std::u16string (*)(std::u16string_view);

// The folded form of text.
std::u16string FoldForSearch(std::u16string_view text, SearchNormalizer normalize = nullptr);

// Appends the folded form of text to out, which keeps what it held before. text must not lie in out.
void AppendFoldForSearch(std::u16string_view text, std::u16string& out, SearchNormalizer normalize = nullptr);

namespace search_detail {

// What FoldUnits returns when it met a combining mark that needs the normaliser (asked to stop).
inline constexpr size_t kNeedsNormalizing = static_cast<size_t>(-1);

// Folds the n units at in into out, which has room for n units (a fold never makes a text
// longer), and returns the number of units written. With stopAtMarks, returns kNeedsNormalizing
// as soon as it meets a combining mark that only the normaliser composes; otherwise such marks
// are copied. in and out do not overlap.
size_t FoldUnits(const char16_t* in, size_t n, char16_t* out, bool stopAtMarks) noexcept;

// The fold of a single unit, without composition: for a text whose fold kept its length (no mark
// composed), folded[i] == FoldUnit(text[i]) for every i.
char16_t FoldUnit(char16_t c) noexcept;

}  // namespace search_detail

}  // namespace ostrel
