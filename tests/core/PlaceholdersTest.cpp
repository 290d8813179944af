#include "core/Placeholders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace ostrel;

namespace {

// Converts UTF-16 to UTF-8, so that a failed comparison prints readable text.
std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        // A high surrogate takes the next unit with it: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The length test keeps a high surrogate at the very end from reading
        // past the text; it is then encoded alone.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // The shift binds tighter than the OR: 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Providers that say which placeholder they stand for, and count how often they are asked.
struct Fixture {
    // Indexed like the providers in Values(): date, long date, time, era date, clipboard.
    int asked[5] = {};
    PlaceholderValues Values()
    {
        // Each provider keeps a pointer to this Fixture for its counter, so the Fixture must
        // outlive the values made from it.
        const auto provider = [this](int i, std::u16string text) {
            return [this, i, text] {
                ++asked[i];
                return text;
            };
        };
        return {provider(0, u"2026/12/17"), provider(1, u"2026年12月17日"), provider(2, u"09:05"),
                provider(3, u"令和8年12月17日"), provider(4, u"clip")};
    }
};

}  // namespace

TEST(Placeholders, KnownNamesAreReplacedAndEverythingElseStaysAsWritten)
{
    // Braces are consumed from the left: in "{{{{{{date}}" the first four give a literal "{{" and
    // the remaining two open a real placeholder, while in "{{{{date}}" nothing is left to open
    // one, so its closing braces stay.
    struct Case {
        std::u16string_view text, expected;
    } cases[] = {
        {u"{{date}}", u"2026/12/17"},
        {u"{{date:long}}", u"2026年12月17日"},
        {u"{{time}}", u"09:05"},
        {u"{{date:wareki}}", u"令和8年12月17日"},
        {u"{{clipboard}}", u"clip"},
        {u"a{{cursor}}b", u"ab"},
        {u"日付: {{date}} ({{time}})", u"日付: 2026/12/17 (09:05)"},
        {u"{{date}}{{time}}{{clipboard}}", u"2026/12/1709:05clip"},  // only placeholders
        // Unknown names, other spellings, unclosed: untouched.
        {u"{{foo}}", u"{{foo}}"},
        {u"{{date:xx}}", u"{{date:xx}}"},
        {u"{{Date}}", u"{{Date}}"},
        {u"{{ date }}", u"{{ date }}"},
        {u"{{date", u"{{date"},
        {u"{{date}", u"{{date}"},
        {u"{{}}", u"{{}}"},
        {u"{date}", u"{date}"},
        {u"}}{{", u"}}{{"},
        // "{{{{" is a literal "{{", read left to right.
        {u"{{{{date}}", u"{{date}}"},
        {u"{{{{", u"{{"},
        {u"{{{", u"{{{"},
        {u"{{{{{{date}}", u"{{2026/12/17"},
        {u"{{{date}}}", u"{2026/12/17}"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        Fixture f;
        EXPECT_EQ(Utf8(ExpandPlaceholders(c.text, f.Values(), true).text), Utf8(c.expected)) << Utf8(c.text);
    }
}

TEST(Placeholders, EachProviderIsAskedOnlyWhenNeededAndOnceAndItsTextIsNotReadAgain)
{
    Fixture f;
    auto values = f.Values();
    // The clipboard's name follows a literal "{{" here, so it is plain text and its provider stays
    // unasked.
    EXPECT_EQ(ExpandPlaceholders(u"{{date}} {{foo}} {{{{clipboard}}", values, true).text,
              u"2026/12/17 {{foo}} {{clipboard}}");
    EXPECT_EQ(f.asked[4], 0) << "the clipboard must not be read when the text does not use it";
    EXPECT_EQ(f.asked[0], 1);
    EXPECT_EQ(f.asked[2], 0);

    EXPECT_EQ(ExpandPlaceholders(u"{{clipboard}}/{{clipboard}}", values, true).text, u"clip/clip");
    // Two uses in one call share a single request, so both get the same text.
    EXPECT_EQ(f.asked[4], 1);

    // Inserted text that looks like placeholders stays as it is. Otherwise whatever the user had
    // copied could be expanded or could move the caret.
    values.clipboard = [] { return std::u16string(u"{{date}}{{cursor}}"); };
    const Expanded e = ExpandPlaceholders(u"[{{clipboard}}]", values, true);
    EXPECT_EQ(e.text, u"[{{date}}{{cursor}}]");
    EXPECT_FALSE(e.hasCursor);

    // Providers that are not set count as empty text.
    EXPECT_EQ(ExpandPlaceholders(u"<{{clipboard}}{{date}}>", PlaceholderValues{}, true).text, u"<>");
}

TEST(Placeholders, TheCursorCountsLeftKeysByCharacterAsTheUserSeesThem)
{
    struct Case {
        const char* name;
        std::u16string_view text, expected;
        // How many times Left must be pressed from the end of the expanded text to reach the first
        // mark. CR LF, a surrogate pair, a base with its combining marks and a joined emoji
        // sequence each take one press. "\r\r\n\n" is therefore three: CR, CR LF, LF. A mark after
        // a line break has no base to join and counts by itself.
        size_t leftKeys;
    } cases[] = {
        {"at the end", u"abc{{cursor}}", u"abc", 0},
        {"at the start", u"{{cursor}}abc", u"abc", 3},
        {"CR LF once", u"a{{cursor}}b\r\nc", u"ab\r\nc", 3},
        {"lone CR and LF", u"{{cursor}}\r\r\n\n", u"\r\r\n\n", 3},
        {"surrogate pair once", u"{{cursor}}\U0001F600x", u"\U0001F600x", 2},
        {"combining acute", u"{{cursor}}e\u0301\u0301x", u"e\u0301\u0301x", 2},
        {"voiced kana mark", u"{{cursor}}\u304B\u3099", u"\u304B\u3099", 1},
        {"ideographic variation", u"{{cursor}}\u845B\U000E0100", u"\u845B\U000E0100", 1},
        {"emoji presentation", u"{{cursor}}\u2764\uFE0F", u"\u2764\uFE0F", 1},
        {"ZWJ sequence", u"{{cursor}}\U0001F468\u200D\U0001F469\u200D\U0001F467!",
         u"\U0001F468\u200D\U0001F469\u200D\U0001F467!", 2},
        {"mark after a line break", u"{{cursor}}\n\u0301", u"\n\u0301", 2},
        {"lone surrogate", u"{{cursor}}\xD800x", u"\xD800x", 2},
        {"only the first counts", u"a{{cursor}}b{{cursor}}c", u"abc", 2},
        {"a placeholder's text counts", u"{{cursor}}{{time}}", u"09:05", 5},
    };
    for (const auto& c : cases) {
        Fixture f;
        const Expanded e = ExpandPlaceholders(c.text, f.Values(), true);
        EXPECT_EQ(e.text, c.expected) << c.name;
        EXPECT_TRUE(e.hasCursor) << c.name;
        EXPECT_EQ(e.leftKeys, c.leftKeys) << c.name;
    }

    Fixture f;
    const Expanded none = ExpandPlaceholders(u"abc", f.Values(), true);
    // hasCursor is what separates this from a mark at the very end, which also gives 0 keys.
    EXPECT_FALSE(none.hasCursor);
    EXPECT_EQ(none.leftKeys, 0u);
}

TEST(Placeholders, ADragRemovesEveryCursorMark)
{
    Fixture f;
    // With false as the last argument the marks still vanish from the text but ask for no caret
    // movement.
    const Expanded e = ExpandPlaceholders(u"a{{cursor}}b{{cursor}}c", f.Values(), false);
    EXPECT_EQ(e.text, u"abc");
    EXPECT_FALSE(e.hasCursor);
    EXPECT_EQ(e.leftKeys, 0u);
}

TEST(Placeholders, BeyondFiveHundredCharactersTheCaretStaysAtTheEnd)
{
    Fixture f;
    const std::u16string at = u"{{cursor}}" + std::u16string(kMaxCursorLeftKeys, u'x');
    EXPECT_EQ(ExpandPlaceholders(at, f.Values(), true).leftKeys, 500u);
    // 501 characters, though 500 CR LF pairs would be 1,000 code units.
    const Expanded over = ExpandPlaceholders(at + u"y", f.Values(), true);
    // Past the limit the count drops to 0 and is not cut to 500, which would put the caret at a
    // place the snippet never marked. The mark itself is still reported.
    EXPECT_TRUE(over.hasCursor);
    EXPECT_EQ(over.leftKeys, 0u);
    std::u16string lines = u"{{cursor}}";
    for (int i = 0; i < 500; ++i) lines += u"\r\n";
    EXPECT_EQ(ExpandPlaceholders(lines, f.Values(), true).leftKeys, 500u);
}

namespace {
Field Input(std::u16string name, std::u16string defaultValue = {})
{
    return {FieldKind::Input, std::move(name), std::move(defaultValue), {}};
}
Field Choice(std::u16string name, std::vector<std::u16string> choices)
{
    std::u16string first = choices.front();
    return {FieldKind::Choice, std::move(name), std::move(first), std::move(choices)};
}
std::string Describe(const std::vector<Field>& fields)
{
    std::string out;
    for (const Field& f : fields) {
        out += (f.kind == FieldKind::Input ? "input " : "choice ") + Utf8(f.name) + "=" + Utf8(f.defaultValue);
        for (const auto& c : f.choices) out += " |" + Utf8(c);
        out += "; ";
    }
    return out;
}
}  // namespace

TEST(FillInFields, TheDistinctFieldsInOrderOfFirstAppearanceAndMalformedOnesAreNone)
{
    struct Case {
        const char* name;
        std::u16string_view text;
        std::vector<Field> expected;
    } cases[] = {
        {"a name", u"{{input:宛名}}様", {Input(u"宛名")}},
        {"a default", u"{{input:宛名=田中}}", {Input(u"宛名", u"田中")}},
        {"a full-width equals", u"{{input:宛名＝田中}}", {Input(u"宛名", u"田中")}},
        {"the default as written, separators and all", u"{{input:式= a=b|c }}", {Input(u"式", u" a=b|c ")}},
        {"an empty default", u"{{input:宛名=}}", {Input(u"宛名")}},
        {"blanks around the name", u"{{input: 宛名\u3000=田中}}", {Input(u"宛名", u"田中")}},
        {"a labelled choice", u"{{choice:敬称=様|殿|御中}}", {Choice(u"敬称", {u"様", u"殿", u"御中"})}},
        {"a choice without a label", u"{{choice:様|殿|御中}}", {Choice(u"選択", {u"様", u"殿", u"御中"})}},
        {"full-width bars and equals", u"{{choice:敬称＝様｜殿|御中}}", {Choice(u"敬称", {u"様", u"殿", u"御中"})}},
        {"blanks around choices", u"{{choice:敬称 = 様 | 殿 }}", {Choice(u"敬称", {u"様", u"殿"})}},
        {"one choice", u"{{choice:敬称=様}}", {Choice(u"敬称", {u"様"})}},
        {"an equals after a bar is a choice's", u"{{choice:a|b=c}}", {Choice(u"選択", {u"a", u"b=c"})}},
        {"in order, each name once, the first says what it is",
         u"{{input:社名}}\r\n{{input:宛名=田中}} {{choice:敬称=様|殿}}\r\n{{input:宛名=鈴木}}{{choice:社名=x|y}}",
         {Input(u"社名"), Input(u"宛名", u"田中"), Choice(u"敬称", {u"様", u"殿"})}},
        {"among the other placeholders", u"{{date}} {{input:a}}{{cursor}}{{clipboard}}", {Input(u"a")}},
        // Malformed or escaped: no field.
        {"an empty name", u"{{input:}} {{input:=x}} {{input: }}", {}},
        {"an empty label", u"{{choice:=様|殿}}", {}},
        {"an empty choice", u"{{choice:様||殿}} {{choice:敬称=}} {{choice:|様}} {{choice:様|}}", {}},
        {"no choices at all", u"{{choice:}}", {}},
        {"unclosed", u"{{input:宛名 {{input:x}", {}},
        {"a single brace", u"{input:宛名}} {{input:宛名}", {}},
        {"a placeholder inside", u"{{input:日付={{date}}}}", {}},
        {"another spelling", u"{{Input:a}} {{input :a}} {{ input:a}} {{text:a}}", {}},
        {"escaped", u"{{{{input:宛名}}", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(ParseFields(c.text)), Describe(c.expected)) << c.name;
}

TEST(FillInFields, TheValuesAreLiteralTextFilledWhereverTheirNameStands)
{
    struct Case {
        const char* name;
        std::u16string_view text;
        FieldValues values;
        std::u16string_view expected;
    } cases[] = {
        {"typed", u"{{input:宛名}}様", {{u"宛名", u"田中"}}, u"田中様"},
        {"every appearance, the first's default for all",
         u"{{input:宛名=田中}}/{{input:宛名=鈴木}}/{{input:宛名}}",
         {},
         u"田中/田中/田中"},
        {"a value over its default", u"{{input:宛名=田中}}{{choice:敬称=様|殿}}", {{u"敬称", u"殿"}}, u"田中殿"},
        {"no value and no default: empty", u"[{{input:宛名}}]", {}, u"[]"},
        {"an unlabelled choice's default", u"{{choice:様|殿}}", {}, u"様"},
        {"a value of placeholders stays as typed",
         u"{{input:a}} {{clipboard}}",
         {{u"a", u"{{clipboard}}{{date}}{{cursor}}{{input:a}}"}},
         u"{{clipboard}}{{date}}{{cursor}}{{input:a}} clip"},
        {"a value with braces", u"{{input:a}}}", {{u"a", u"}{{{{"}}, u"}{{{{}"},
        {"malformed as written, the rest read on",
         u"{{input:日付={{date}}}} {{choice:様||殿}}",
         {},
         u"{{input:日付=2026/12/17}} {{choice:様||殿}}"},
        {"escaped", u"{{{{input:a}}", {{u"a", u"x"}}, u"{{input:a}}"},
        {"a value for no field is not used", u"{{input:b}}", {{u"a", u"x"}}, u""},
    };
    for (const auto& c : cases) {
        Fixture f;
        EXPECT_EQ(Utf8(ExpandPlaceholders(c.text, f.Values(), true, c.values).text), Utf8(c.expected)) << c.name;
    }
}

TEST(FillInFields, TheCursorCountsTheValuesCharacters)
{
    Fixture f;
    // After the mark: a typed value with a surrogate pair and a combining mark (3 characters),
    // the value of a repeated name, and 様.
    const Expanded e = ExpandPlaceholders(u"{{input:宛名}}{{cursor}}{{input:肩書}}{{input:宛名}}様", f.Values(), true,
                                          {{u"宛名", u"\U00020BB7e\u0301x"}, {u"肩書", u"{{cursor}}"}});
    EXPECT_EQ(e.text, u"\U00020BB7e\u0301x{{cursor}}\U00020BB7e\u0301x様");
    EXPECT_EQ(e.leftKeys, 10u + 3 + 1);
    // A drag: the defaults, no mark.
    const Expanded drag = ExpandPlaceholders(u"{{input:宛名=田中}}{{cursor}}{{choice:敬称=様|殿}}", f.Values(), false);
    EXPECT_EQ(drag.text, u"田中様");
    EXPECT_FALSE(drag.hasCursor);
}

TEST(FillInFields, TheFirstValueShownIsTheLastUsedForTheNameElseTheDefault)
{
    const FieldValues last = {{u"宛名", u"鈴木"}, {u"敬称", u"殿"}, {u"件名", u""}, {u"部署", u"営業"}};
    struct Case {
        Field field;
        std::u16string_view expected;
    } cases[] = {
        {Input(u"宛名", u"田中"), u"鈴木"},
        {Input(u"件名", u"ご案内"), u""},  // emptied last time: empty
        {Input(u"社名", u"ABC"), u"ABC"},  // never used
        {Choice(u"敬称", {u"様", u"殿"}), u"殿"},
        {Choice(u"部署", {u"総務", u"経理"}), u"総務"},  // the last value is none of its choices
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8(InitialValue(c.field, last)), Utf8(c.expected)) << Utf8(c.field.name);
}

TEST(JapaneseEraDate, ErasChangeOnTheirFirstDayAndTheFirstYearIsGan)
{
    // The year in an era is the year minus the era's first year plus 1: 2026 - 2019 + 1 = 8, with
    // year 1 written as 元. The day decides, not the year: 1989 belongs to two eras. Days before
    // the earliest era come out as a zero-padded ISO date.
    struct Case {
        int year, month, day;
        std::u16string_view expected;
    } cases[] = {
        {2019, 4, 30, u"平成31年4月30日"},   {2019, 5, 1, u"令和元年5月1日"},    {1989, 1, 7, u"昭和64年1月7日"},
        {1989, 1, 8, u"平成元年1月8日"},     {2026, 12, 17, u"令和8年12月17日"}, {1926, 12, 24, u"大正15年12月24日"},
        {1926, 12, 25, u"昭和元年12月25日"}, {1912, 7, 29, u"明治45年7月29日"},  {1912, 7, 30, u"大正元年7月30日"},
        {1868, 10, 23, u"明治元年10月23日"}, {1868, 10, 22, u"1868-10-22"},      {800, 1, 2, u"0800-01-02"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(JapaneseEraDate(c.year, c.month, c.day, kJapaneseEras)), Utf8(c.expected))
            << c.year << "-" << c.month << "-" << c.day;

    // The system's list, in the order the registry gives it, with an era the table does not know.
    const std::vector<Era> system = {{u"令和", 2019, 5, 1}, {u"新元", 2031, 4, 1}, {u"平成", 1989, 1, 8}};
    // 令和 stands first in the list and has also begun by this day, so the latest start has to win,
    // not the first match.
    EXPECT_EQ(JapaneseEraDate(2031, 4, 1, system), u"新元元年4月1日");
    EXPECT_EQ(JapaneseEraDate(2031, 3, 31, system), u"令和13年3月31日");
    // The given list replaces the built-in table: 昭和 is not in it, so no era fits.
    EXPECT_EQ(JapaneseEraDate(1989, 1, 7, system), u"1989-01-07");
    EXPECT_EQ(JapaneseEraDate(2020, 1, 1, {}), u"2020-01-01");
}

TEST(JapaneseEraDate, RegistryEntriesGiveTheFirstDayAndTheFirstName)
{
    EXPECT_EQ(ParseEraRegistryEntry(u"2019 05 01", u"令和_令_Reiwa_R"), (Era{u"令和", 2019, 5, 1}));
    EXPECT_EQ(ParseEraRegistryEntry(u"1868 01 01", u"明治_明_Meiji_M"), (Era{u"明治", 1868, 1, 1}));
    EXPECT_EQ(ParseEraRegistryEntry(u"1989 01 08", std::u16string(u"平成_平_Heisei_H") + u'\0'),
              (Era{u"平成", 1989, 1, 8}));
    EXPECT_EQ(ParseEraRegistryEntry(u"2019 05 01", u"令和"), (Era{u"令和", 2019, 5, 1}));
    // Data past a NUL is not the string's: the era's name never holds one (it would cut the text).
    EXPECT_EQ(ParseEraRegistryEntry(u"2019 05 01", std::u16string(u"令和") + u'\0' + u"xx_令_Reiwa_R"),
              (Era{u"令和", 2019, 5, 1}));

    struct Case {
        std::u16string_view name, data;
    } malformed[] = {
        {u"2019 5 1", u"令和_令_Reiwa_R"},
        {u"2019-05-01", u"令和_令_Reiwa_R"},
        {u"2019 05 01 ", u"令和_令_Reiwa_R"},
        {u"2019 13 01", u"令和_令_Reiwa_R"},
        {u"2019 05 00", u"令和_令_Reiwa_R"},
        {u"2019 05 32", u"令和_令_Reiwa_R"},
        {u"0000 05 01", u"令和_令_Reiwa_R"},
        {u"２０１９ 05 01", u"令和"},
        {u"", u"令和"},
        {u"2019 05 01", u""},
        {u"2019 05 01", u"_令_Reiwa_R"},
        {u"2019 05 01", std::u16string_view(u"\0令和", 3)},
        {u"(Default)", u""},
    };
    for (const auto& c : malformed)
        EXPECT_FALSE(ParseEraRegistryEntry(c.name, c.data)) << Utf8(c.name) << " = " << Utf8(c.data);
}
