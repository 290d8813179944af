#pragma once
// Templates that fill themselves in: the placeholders of a snippet's text ({{date}}, {{time}},
// {{clipboard}}, {{cursor}}...) replaced at the insert, the Japanese era date, and where the
// caret goes afterwards. The platform supplies the user's formats and the clipboard; the rules
// live here.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The texts that replace the placeholders, each asked for only when its placeholder is in the
// snippet and at most once per insert (the same {{time}} everywhere in one text; the clipboard
// read once, and not at all when the snippet does not want it: reading it can make a program
// render a large copy). A provider left empty gives an empty text.
struct PlaceholderValues {
    std::function<std::u16string()> shortDate;  // {{date}}: the user's short date
    std::function<std::u16string()> longDate;   // {{date:long}}: the user's long date
    std::function<std::u16string()> time;       // {{time}}: hours and minutes in the user's format
    std::function<std::u16string()> wareki;     // {{date:wareki}}: JapaneseEraDate of today
    std::function<std::u16string()> clipboard;  // {{clipboard}}: its text before the insert, or empty
};

struct Expanded {
    std::u16string text;
    // Left key presses that take the caret from the end of the inserted text back to the
    // {{cursor}} mark: 0 without a mark, at the end, or when the mark is too far (kMaxCursorLeftKeys).
    size_t leftKeys = 0;
    bool hasCursor = false;  // the text had a {{cursor}} mark and it was inserted with the keys
};

// Beyond this many characters after the mark, the caret stays at the end: that many keys take
// visible time, and an editor that wraps or completes may not follow them all.
inline constexpr size_t kMaxCursorLeftKeys = 500;

// The text with its placeholders replaced. Read left to right: "{{{{" is a literal "{{"; "{{name}}"
// with one of the names above, or cursor, is replaced; anything else stays exactly as written:
// an unknown name ({{foo}}, {{Date}}, {{ date }}, {{date:xx}}), an unclosed "{{date", single
// braces. Since the reading goes on after each brace that starts no placeholder, "{{{date}}}"
// gives the date between single braces. The replacements are not read again: a clipboard that
// holds "{{date}}" is inserted as it is.
// forKeys: the snippet is typed in with the keys, and the first {{cursor}} marks where the caret
// goes; later marks are removed. A drag (false) removes every mark and reports no Left keys.
Expanded ExpandPlaceholders(std::u16string_view text, const PlaceholderValues& values, bool forKeys);

// The characters as a user sees them, which is how many presses of Left cross the text: a CR LF
// counts once, a surrogate pair once, and a character with what clings to it once. What clings:
// combining marks (U+0300-036F, U+1AB0-1AFF, U+1DC0-1DFF, U+20D0-20FF, U+FE20-FE2F), the kana
// voicing marks U+3099-309A, variation selectors (U+FE00-FE0F, and U+E0100-E01EF that pick a
// kanji's form), a zero-width joiner U+200D and the character after it. A line break takes none.
// A simple approximation of grapheme clusters, not the whole of the Unicode rules.
size_t UserPerceivedCharacters(std::u16string_view text);

// An era of the Japanese calendar: its name and first day (Gregorian).
struct Era {
    std::u16string name;
    int year = 0, month = 0, day = 0;
    bool operator==(const Era&) const = default;
};

// The eras used when the system keeps no list. Meiji starts on 1868-10-23, the day of its
// proclamation in the Gregorian calendar, so that 1868 is 明治元年 as it is counted; dates
// before it have no era here.
extern const std::vector<Era> kJapaneseEras;

// The date in the Japanese calendar: 令和8年12月17日, with 元年 for an era's first year. The era is
// the latest of eras (in any order) begun on or before the date. A date before every era (or with
// no eras) is written 1850-01-01 (year, month and day with four, two and two digits), so that a
// placeholder is never left with nothing.
std::u16string JapaneseEraDate(int year, int month, int day, const std::vector<Era>& eras);

// One value of the system's list of eras (the registry key
// HKLM\SYSTEM\CurrentControlSet\Control\Nls\Calendars\Japanese\Eras): the value's name is the
// first day, "2019 05 01" (four, two and two digits, one space between), and its data the names
// joined with '_', "令和_令_Reiwa_R", of which the first is the era's. The data ends at its first
// NUL (a string read with its terminator, or data with more after it). Nothing for a name or data in any other form,
// or a month or day out of range.
std::optional<Era> ParseEraRegistryEntry(std::u16string_view valueName, std::u16string_view data);

}  // namespace ostrel
