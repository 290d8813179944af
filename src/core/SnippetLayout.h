#pragma once
// How much of a snippet the list lays out and shows. A list item is at most 255 pixels tall, so a
// long snippet shows its start ending in an ellipsis; and since laying text out costs time in
// proportion to its length (more for long lines), a huge snippet is never laid out whole: only
// as much of its start as can fill the tallest item. The text's layout itself (fonts, widths,
// line breaks) is the caller's, handed in as a function.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

// The sign that a snippet goes on beyond what an item shows.
inline constexpr char16_t kEllipsis = u'\u2026';

// n, or n + 1 where a cut after n units of text would split a surrogate pair; never more than
// the text's length.
size_t WholeCharacters(std::u16string_view text, size_t n);

struct PrefixLayout {
    size_t length = 0;  // units of the text's start that were laid out
    int height = 0;     // the height they take
    bool whole = true;  // that was the whole text, and it fits within the most height allowed
};

// Lays out ever longer starts of text until one is taller than maxHeight, the whole text has been
// laid out, or at least limit units were: first `first` units, then four times as many each
// round, so that the work stays within a few times what the item can show. heightOf gives the
// height that a text takes at the list's width.
PrefixLayout LayOutStart(std::u16string_view text, size_t first, size_t limit, int maxHeight,
                         const std::function<int(std::u16string_view)>& heightOf);

// What an item draws when it cannot show all of text: the longest start of text for which fits
// is true once the blanks and line breaks at its end are dropped and an ellipsis is added; the
// ellipsis alone when no start fits. fits must be monotonic: true for a text, true for every
// shorter start of it.
std::u16string EllipsizedStart(std::u16string_view text, const std::function<bool(std::u16string_view)>& fits);

// A snippet as its tooltip shows it: the whole text when it has at most limit units, otherwise
// its start and an ellipsis, limit units in all (limit is at least 1).
std::u16string TooltipText(std::u16string_view text, size_t limit);

}  // namespace ostrel
