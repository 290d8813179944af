// A template's placeholders and fill-in fields: the fields found are well formed and each name
// comes once; the expansion agrees with the parser on which fields there are and on each one's
// default (its first appearance's); and a value given for a field is literal text, never read
// for placeholders.
#include "FuzzCheck.h"
#include "core/Placeholders.h"

#include <algorithm>
#include <set>

namespace {

// Providers whose texts are private-use characters, which the input then may not hold.
constexpr char16_t kDate = u'\uE001', kClipboard = u'\uE002', kValue = u'\uE003';

ostrel::PlaceholderValues Values()
{
    const auto text = [](char16_t c) { return [c] { return std::u16string(1, c); }; };
    return {text(kDate), text(kDate), text(kDate), text(kDate), text(kClipboard)};
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Reference decoded =
        fuzz::ReferenceDecodeUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::u16string& text = decoded.text;
    if (text.find_first_of(u"\uE001\uE002\uE003") != std::u16string::npos) return 0;

    const std::vector<ostrel::Field> fields = ostrel::ParseFields(text);
    std::set<std::u16string> names;
    ostrel::FieldValues defaults, given;
    for (const ostrel::Field& f : fields) {
        FUZZ_CHECK(!f.name.empty() && !IsBlank(f.name.front()) && !IsBlank(f.name.back()));
        FUZZ_CHECK(names.insert(f.name).second);
        FUZZ_CHECK(f.defaultValue.find(u"{{") == std::u16string::npos);
        if (f.kind == ostrel::FieldKind::Choice) {
            FUZZ_CHECK(!f.choices.empty() && f.defaultValue == f.choices.front());
            for (const auto& c : f.choices) FUZZ_CHECK(!c.empty());
        } else {
            FUZZ_CHECK(f.choices.empty());
        }
        defaults[f.name] = f.defaultValue;
        // A value that looks like placeholders, and a marker to count it by.
        given[f.name] = std::u16string(1, kValue) + u"{{date}}{{clipboard}}{{cursor}}{{input:x}}";
    }

    for (const bool forKeys : {true, false}) {
        const ostrel::Expanded plain = ostrel::ExpandPlaceholders(text, Values(), forKeys);
        FUZZ_CHECK(ostrel::ExpandPlaceholders(text, Values(), forKeys, defaults).text == plain.text);
        // With values: the same placeholders of the template are replaced, whatever the values
        // hold, and a value stands wherever a field did.
        const ostrel::Expanded filled = ostrel::ExpandPlaceholders(text, Values(), forKeys, given);
        for (const char16_t c : {kDate, kClipboard})
            FUZZ_CHECK(std::count(filled.text.begin(), filled.text.end(), c) ==
                       std::count(plain.text.begin(), plain.text.end(), c));
        FUZZ_CHECK(fields.empty() == (filled.text.find(kValue) == std::u16string::npos));
        FUZZ_CHECK(filled.hasCursor == plain.hasCursor);
    }
    return 0;
}
