#include "core/Placeholders.h"

#include "core/Blanks.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace ostrel {

const std::vector<Era> kJapaneseEras = {
    {u"明治", 1868, 10, 23}, {u"大正", 1912, 7, 30}, {u"昭和", 1926, 12, 25},
    {u"平成", 1989, 1, 8},   {u"令和", 2019, 5, 1},
};

namespace {

enum class Name { ShortDate, LongDate, Time, Wareki, Clipboard, Cursor };

struct Known {
    std::u16string_view text;  // between the braces
    Name name;
};
constexpr Known kNames[] = {
    {u"date", Name::ShortDate},     {u"date:long", Name::LongDate},  {u"time", Name::Time},
    {u"date:wareki", Name::Wareki}, {u"clipboard", Name::Clipboard}, {u"cursor", Name::Cursor},
};

// The placeholder that starts at text[0] ("{{name}}"), and its length.
std::optional<std::pair<Name, size_t>> PlaceholderAt(std::u16string_view text)
{
    for (const Known& k : kNames) {
        // Both brace pairs count, so {{date}} is 8 units long. The closing braces must follow the
        // name directly, so "date" cannot match the start of {{date:long}} and the order of kNames
        // does not matter.
        const size_t length = 2 + k.text.size() + 2;
        if (text.size() >= length && text.substr(0, 2) == u"{{" && text.substr(2, k.text.size()) == k.text &&
            text.substr(2 + k.text.size(), 2) == u"}}")
            return std::pair{k.name, length};
    }
    return std::nullopt;
}

// The separators of a field, ASCII or full-width as the IME types them.
size_t FindEquals(std::u16string_view text)
{
    return text.find_first_of(u"=\uFF1D");
}
size_t FindBar(std::u16string_view text)
{
    return text.find_first_of(u"|\uFF5C");
}

// The fill-in field that starts at text[0] ("{{input:...}}", "{{choice:...}}"), and its length;
// nothing when there is none or it is malformed (see Field).
std::optional<std::pair<Field, size_t>> FieldAt(std::u16string_view text)
{
    static constexpr std::u16string_view kInput = u"{{input:", kChoice = u"{{choice:";
    Field field;
    size_t start = 0;
    if (text.starts_with(kInput)) {
        start = kInput.size();
    } else if (text.starts_with(kChoice)) {
        field.kind = FieldKind::Choice;
        start = kChoice.size();
    } else {
        return std::nullopt;
    }
    const size_t end = text.find(u"}}", start);
    if (end == std::u16string_view::npos) return std::nullopt;
    const std::u16string_view body = text.substr(start, end - start);
    if (body.find(u"{{") != std::u16string_view::npos) return std::nullopt;
    const size_t equals = FindEquals(body);
    if (field.kind == FieldKind::Input) {
        field.name = TrimmedBlanks(body.substr(0, equals));
        if (equals != std::u16string_view::npos) field.defaultValue = body.substr(equals + 1);
    } else {
        std::u16string_view list = body;
        const size_t bar = FindBar(body);
        if (equals != std::u16string_view::npos && (bar == std::u16string_view::npos || equals < bar)) {
            field.name = TrimmedBlanks(body.substr(0, equals));
            list = body.substr(equals + 1);
        } else {
            field.name = kChoiceLabel;
        }
        for (;;) {
            const size_t next = FindBar(list);
            const std::u16string_view choice = TrimmedBlanks(list.substr(0, next));
            if (choice.empty()) return std::nullopt;
            field.choices.emplace_back(choice);
            if (next == std::u16string_view::npos) break;
            list.remove_prefix(next + 1);
        }
        field.defaultValue = field.choices.front();
    }
    if (field.name.empty()) return std::nullopt;
    return std::pair{std::move(field), end + 2};
}

// A provider's text, asked for the first time it is needed.
class Lazy {
public:
    explicit Lazy(const std::function<std::u16string()>& provider) : provider_(provider) {}
    const std::u16string& Get()
    {
        // The optional tells "not asked yet" from an empty answer, so an empty clipboard is not
        // read a second time.
        if (!value_) value_ = provider_ ? provider_() : std::u16string();
        return *value_;
    }

private:
    // Held by reference: the provider must outlive this object, as the values argument does in
    // ExpandPlaceholders.
    const std::function<std::u16string()>& provider_;
    std::optional<std::u16string> value_;
};

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// A code point that stays with the character before it.
bool Clings(std::uint32_t cp)
{
    static constexpr std::pair<std::uint32_t, std::uint32_t> kRanges[] = {
        {0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200D, 0x200D},   {0x20D0, 0x20FF},
        {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF},
    };
    for (const auto& [first, last] : kRanges)
        if (cp >= first && cp <= last) return true;
    return false;
}

void AppendNumber(std::u16string& out, int n, size_t minDigits = 1)
{
    std::u16string digits;
    unsigned value = n < 0 ? 0u : static_cast<unsigned>(n);
    // The body runs at least once, so 0 is written as "0" and not as nothing.
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    if (digits.size() < minDigits) digits.insert(0, minDigits - digits.size(), u'0');
    out += digits;
}

// The digits of text as a number, when it is exactly `count` ASCII digits.
std::optional<int> Digits(std::u16string_view text, size_t count)
{
    if (text.size() != count) return std::nullopt;
    int n = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        n = n * 10 + (c - u'0');
    }
    return n;
}

}  // namespace

std::vector<Field> ParseFields(std::u16string_view text)
{
    std::vector<Field> fields;
    for (size_t i = 0; i < text.size();) {
        const std::u16string_view rest = text.substr(i);
        if (rest.starts_with(u"{{{{")) {
            i += 4;
        } else if (auto field = FieldAt(rest)) {
            i += field->second;
            const auto same = [&](const Field& f) { return f.name == field->first.name; };
            if (std::find_if(fields.begin(), fields.end(), same) == fields.end())
                fields.push_back(std::move(field->first));
        } else {
            ++i;
        }
    }
    return fields;
}

std::u16string InitialValue(const Field& field, const FieldValues& lastUsed)
{
    const auto last = lastUsed.find(field.name);
    if (last == lastUsed.end()) return field.defaultValue;
    if (field.kind == FieldKind::Choice &&
        std::find(field.choices.begin(), field.choices.end(), last->second) == field.choices.end())
        return field.defaultValue;
    return last->second;
}

Expanded ExpandPlaceholders(std::u16string_view text, const PlaceholderValues& values, bool forKeys,
                            const FieldValues& fields)
{
    // The defaults of the fields met so far without a value given: a name's first appearance
    // decides its default everywhere.
    FieldValues defaults;
    Lazy shortDate(values.shortDate), longDate(values.longDate), time(values.time), wareki(values.wareki),
        clipboard(values.clipboard);
    Expanded result;
    std::optional<size_t> mark;  // where the first {{cursor}} is in result.text
    std::u16string& out = result.text;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const std::u16string_view rest = text.substr(i);
        if (rest.substr(0, 4) == u"{{{{") {
            out += u"{{";
            i += 4;
            continue;
        }
        if (auto field = FieldAt(rest)) {
            const std::u16string& name = field->first.name;
            if (const auto given = fields.find(name); given != fields.end())
                out += given->second;
            else
                out += defaults.try_emplace(name, std::move(field->first.defaultValue)).first->second;
            i += field->second;
            continue;
        }
        const auto placeholder = PlaceholderAt(rest);
        if (!placeholder) {
            out += text[i++];
            continue;
        }
        switch (placeholder->first) {
            case Name::ShortDate:
                out += shortDate.Get();
                break;
            case Name::LongDate:
                out += longDate.Get();
                break;
            case Name::Time:
                out += time.Get();
                break;
            case Name::Wareki:
                out += wareki.Get();
                break;
            case Name::Clipboard:
                out += clipboard.Get();
                break;
            case Name::Cursor:
                if (forKeys && !mark) mark = out.size();
                break;
        }
        i += placeholder->second;
    }
    if (mark) {
        result.hasCursor = true;
        const size_t after = UserPerceivedCharacters(std::u16string_view(out).substr(*mark));
        result.leftKeys = after <= kMaxCursorLeftKeys ? after : 0;
    }
    return result;
}

size_t UserPerceivedCharacters(std::u16string_view text)
{
    size_t count = 0;
    bool joinNext = false;   // the last code point was a zero-width joiner
    bool afterBreak = true;  // at the start, or after a line break: nothing to cling to
    for (size_t i = 0; i < text.size();) {
        std::uint32_t cp = text[i];
        size_t length = 1;
        // A surrogate without its partner falls through and is handled as a single unit.
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // For example DB40 DD00: 0x10000 + (0x340 << 10) + 0x100 = U+E0100, a variation
            // selector.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            length = 2;
        } else if (cp == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            length = 2;
        }
        const bool lineBreak = cp == u'\r' || cp == u'\n';
        // か followed by U+3099 counts once, but the same mark at the start or after a line break
        // counts by itself.
        if (afterBreak || lineBreak || !(joinNext || Clings(cp))) ++count;
        joinNext = cp == 0x200D;
        afterBreak = lineBreak;
        i += length;
    }
    return count;
}

std::u16string JapaneseEraDate(int year, int month, int day, const std::vector<Era>& eras)
{
    const auto date = std::tuple(year, month, day);
    const Era* era = nullptr;
    // Keeps the latest start seen so far, comparing year, then month, then day. Of two eras with
    // the same first day, the earlier in the list wins.
    for (const Era& e : eras)
        if (std::tuple(e.year, e.month, e.day) <= date &&
            (!era || std::tuple(era->year, era->month, era->day) < std::tuple(e.year, e.month, e.day)))
            era = &e;
    std::u16string out;
    if (!era) {
        AppendNumber(out, year, 4);
        out += u'-';
        AppendNumber(out, month, 2);
        out += u'-';
        AppendNumber(out, day, 2);
        return out;
    }
    out = era->name;
    // Era years change on 1 January, not on the era's anniversary: with 令和 from 2019-05-01,
    // 2020-01-01 is already year 2.
    const int eraYear = year - era->year + 1;
    if (eraYear == 1)
        out += u"元";
    else
        AppendNumber(out, eraYear);
    out += u"年";
    AppendNumber(out, month);
    out += u"月";
    AppendNumber(out, day);
    out += u"日";
    return out;
}

std::optional<Era> ParseEraRegistryEntry(std::u16string_view valueName, std::u16string_view data)
{
    if (valueName.size() != 10 || valueName[4] != u' ' || valueName[7] != u' ') return std::nullopt;
    const auto year = Digits(valueName.substr(0, 4), 4), month = Digits(valueName.substr(5, 2), 2),
               day = Digits(valueName.substr(8, 2), 2);
    if (!year || !month || !day || *year == 0 || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    // A string of the registry ends at its first NUL, whatever the data's size says follows.
    data = data.substr(0, data.find(u'\0'));
    const std::u16string_view name = data.substr(0, data.find(u'_'));
    if (name.empty()) return std::nullopt;
    return Era{std::u16string(name), *year, *month, *day};
}

}  // namespace ostrel
