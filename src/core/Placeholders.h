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
#include <unordered_map>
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

// A fill-in field of a template: a value the user is asked for at the insert. Written
//   {{input:NAME}}             a text, empty at first
//   {{input:NAME=DEFAULT}}     a text, DEFAULT at first (everything after the separator)
//   {{choice:LABEL=A|B|C}}     one of A, B, C; A at first
//   {{choice:A|B|C}}           the same, labelled 「選択」 (kChoiceLabel)
// with "=" and "|" also as the full-width ＝ and ｜ the IME types. The field ends at the first
// "}}" and holds no "{{"; blanks (ASCII space, tab, U+3000) around a name and around each choice
// are not part of them, an input's default is kept as written. A name or label that is empty,
// or a choice that is empty, makes the placeholder malformed: it stays as written, as an unknown
// name does. A choice is labelled when a separator "=" comes before any "|".
// A name stands for one field wherever it appears: the first appearance says what the field is
// (text or choice, its default, its choices) and every later one is filled with the same value,
// whatever it says itself. Two different choices meant to be asked apart need labels of their own.
enum class FieldKind { Input, Choice };
struct Field {
    FieldKind kind = FieldKind::Input;
    std::u16string name;                  // the label shown beside the field
    std::u16string defaultValue;          // an input's default, or a choice's first choice
    std::vector<std::u16string> choices;  // a choice's, in order; empty for an input
    bool operator==(const Field&) const = default;
};
inline constexpr char16_t kChoiceLabel[] = u"選択";

// The values the user gave, by field name. A field without one is filled with its default.
using FieldValues = std::unordered_map<std::u16string, std::u16string>;

// The distinct fields of a template, in the order of their first appearance, read as
// ExpandPlaceholders reads the text ("{{{{" is a literal, so "{{{{input:a}}" holds no field).
std::vector<Field> ParseFields(std::u16string_view text);

// What a field's window shows at first: the value last used for the name when there is one (for a
// choice, only one of its choices), otherwise its default.
std::u16string InitialValue(const Field& field, const FieldValues& lastUsed);

// The text with its placeholders replaced. Read left to right: "{{{{" is a literal "{{"; "{{name}}"
// with one of the names above, or cursor, is replaced; anything else stays exactly as written:
// an unknown name ({{foo}}, {{Date}}, {{ date }}, {{date:xx}}), an unclosed "{{date", single
// braces. Since the reading goes on after each brace that starts no placeholder, "{{{date}}}"
// gives the date between single braces. The replacements are not read again: a clipboard that
// holds "{{date}}" is inserted as it is.
// forKeys: the snippet is typed in with the keys, and the first {{cursor}} marks where the caret
// goes; later marks are removed. A drag (false) removes every mark and reports no Left keys.
// fields: the fill-in fields' values (see Field); a value is literal text, never read for
// placeholders, and its characters count among the Left keys like any other.
Expanded ExpandPlaceholders(std::u16string_view text, const PlaceholderValues& values, bool forKeys,
                            const FieldValues& fields = {});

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
