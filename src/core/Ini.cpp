/*
 * Carries settings from a file's bytes to an editable list of sections and back to bytes.
 * DecodeIniText finds the encoding and returns it beside the text, so that EncodeIniText can store
 * the file the same way again. In between, the IniFile constructor parses the text and Text writes
 * it out; the order of the vectors is the order in the file. Lookups go through IndexOf and take
 * the first matching key, and reading and writing must agree on that.
 */
#include "core/Ini.h"

#include "core/AsciiCase.h"
#include "core/Utf8.h"

#include <algorithm>
#include <limits>

namespace ostrel {

namespace {

// Takes in tabs and all control characters up to the space; wider blanks such as U+00A0 or U+3000
// stay part of a name or value.
bool IsBlank(char16_t c)
{
    return c <= 0x20;
}

std::u16string_view TrimLeft(std::u16string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::u16string_view TrimRight(std::u16string_view s)
{
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::u16string_view Trim(std::u16string_view s)
{
    return TrimRight(TrimLeft(s));
}

// Gives -1 for any other character. Decimal callers must also compare the result with their base,
// since "A" gives 10.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Splits at CR LF, CR or LF; a line break at the very end opens no further line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text)
{
    // The lines are views into text, which has to outlive them.
    std::vector<std::u16string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise end an empty line of its own:
        // "a", CR LF, CR LF, "b" gives "a", "" and "b".
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

}  // namespace

IniFile::IniFile(std::u16string_view text)
{
    // The section that takes the lines being read; null before the first header and after a
    // repeated one, so such lines are dropped below.
    Section* current = nullptr;
    for (std::u16string_view raw : SplitLines(text)) {
        std::u16string_view line = Trim(raw);
        if (line.empty() || line.front() == u';') continue;
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            std::u16string_view name = Trim(line.substr(1, line.size() - 2));
            if (IndexOf(name) < sections_.size()) {
                current = nullptr;  // a repeated header: its lines are dropped
            } else {
                sections_.push_back({std::u16string(name), {}});
                // Taken anew after each push_back, as a growing vector may move its sections and
                // leave an older pointer dangling.
                current = &sections_.back();
            }
            continue;
        }
        if (!current) continue;
        // Only the first "=" divides: "a = b = c" gives the key "a" and the value "b = c". The
        // line's outer ends are trimmed already, so just the sides facing the "=" are trimmed
        // below.
        size_t eq = line.find(u'=');
        if (eq == std::u16string_view::npos)
            current->lines.push_back({std::u16string(line), {}, false});
        else
            current->lines.push_back(
                {std::u16string(TrimRight(line.substr(0, eq))), std::u16string(TrimLeft(line.substr(eq + 1))), true});
    }
}

size_t IniFile::IndexOf(std::u16string_view name) const
{
    size_t i = 0;
    while (i < sections_.size() && !EqualsIgnoringAsciiCase(sections_[i].name, name)) ++i;
    return i;
}

std::optional<std::u16string> IniFile::ReadString(std::u16string_view section, std::u16string_view key) const
{
    size_t i = IndexOf(section);
    if (i == sections_.size()) return std::nullopt;
    // A line without "=" keeps its whole text in key, so isKey has to be tested or a bare "Name"
    // line would answer for the key "Name".
    for (const Line& l : sections_[i].lines)
        if (l.isKey && EqualsIgnoringAsciiCase(l.key, key)) return l.value;
    return std::nullopt;
}

std::vector<IniFile::Line> IniFile::SectionLines(std::u16string_view section) const
{
    const size_t i = IndexOf(section);
    return i == sections_.size() ? std::vector<Line>{} : sections_[i].lines;
}

int32_t IniFile::ReadInteger(std::u16string_view section, std::u16string_view key, int32_t defaultValue) const
{
    std::optional<std::u16string> text = ReadString(section, key);
    if (!text) return defaultValue;
    // A value that is no number gives the default just as a missing key does; the caller cannot
    // tell them apart.
    return ParseIniInteger(*text).value_or(defaultValue);
}

void IniFile::WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    size_t i = IndexOf(section);
    // The new section lands at index i, which was the number of sections, so i is valid on the
    // next line either way.
    if (i == sections_.size()) sections_.push_back({std::u16string(section), {}});
    std::vector<Line>& lines = sections_[i].lines;
    for (Line& l : lines) {
        if (l.isKey && EqualsIgnoringAsciiCase(l.key, key)) {
            l.key = key;
            l.value = value;
            // Stops at the first match, the one ReadString returns; later lines with the same key
            // stay as they are.
            return;
        }
    }
    lines.push_back({std::u16string(key), std::u16string(value), true});
}

void IniFile::WriteInteger(std::u16string_view section, std::u16string_view key, int32_t value)
{
    // The text is plain ASCII, so widening it character by character is enough. ParseIniInteger
    // reads back every value written here, the lowest negative one included.
    std::string digits = std::to_string(value);
    WriteString(section, key, std::u16string(digits.begin(), digits.end()));
}

void IniFile::DeleteKey(std::u16string_view section, std::u16string_view key)
{
    const size_t i = IndexOf(section);
    if (i == sections_.size()) return;
    // All lines with the key must go: removing only the first would let ReadString find the next
    // one.
    std::erase_if(sections_[i].lines, [&](const Line& l) { return l.isKey && EqualsIgnoringAsciiCase(l.key, key); });
}

std::u16string IniFile::Text() const
{
    std::u16string out;
    for (const Section& s : sections_) {
        out += u'[';
        out += s.name;
        out += u"]\r\n";
        for (const Line& l : s.lines) {
            out += l.key;
            // A line without "=" is written as its key alone; adding the sign would turn it into a
            // key on the next reading.
            if (l.isKey) {
                out += u'=';
                out += l.value;
            }
            out += u"\r\n";
        }
        // The constructor skips empty lines, so this one does not pile up over repeated reading
        // and writing.
        out += u"\r\n";
    }
    return out;
}

std::optional<int32_t> ParseIniInteger(std::u16string_view value)
{
    bool negative = false;
    int base = 10;
    // "0x" alone fails the length test and is refused later at its "x". No sign may stand before
    // this form: "-0x10" is refused as well, while "-$10" is -16.
    if (value.size() > 2 && value[0] == u'0' && (value[1] == u'x' || value[1] == u'X')) {
        base = 16;
        value.remove_prefix(2);
    } else {
        if (!value.empty() && (value.front() == u'+' || value.front() == u'-')) {
            negative = value.front() == u'-';
            value.remove_prefix(1);
        }
        if (!value.empty() && value.front() == u'$') {
            base = 16;
            value.remove_prefix(1);
        }
    }
    // Reached with nothing left for "", "-", "$" and "+$", none of which is a number.
    if (value.empty()) return std::nullopt;

    // Accumulate the magnitude; the limit of a negative number is one further than a positive one's.
    const int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + (negative ? 1 : 0);
    int64_t magnitude = 0;
    for (char16_t c : value) {
        int d = HexDigit(c);
        // The second test refuses "1A" in decimal, where HexDigit still gives 10 for the "A".
        if (d < 0 || d >= base) return std::nullopt;
        magnitude = magnitude * base + d;
        // Tested after each digit, so the magnitude is at most 2^31 before it is multiplied by 16
        // at the most, and 64 bits hold it however long the value is. "0xFFFFFFFF" is out of range
        // here, not -1.
        if (magnitude > limit) return std::nullopt;
    }
    // Negated while still 64 bits wide, since 2147483648 does not fit in an int32_t before its
    // sign is applied.
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

IniText DecodeIniText(std::string_view bytes, const AnsiDecoder& fromAnsi)
{
    if (bytes.starts_with(kUtf8Bom)) {
        // Unlike a snippet, a hand-edited settings file should not become unreadable for one bad byte.
        return {*DecodeUtf8(bytes.substr(kUtf8Bom.size()), Utf8Errors::Replace), IniEncoding::Utf8};
    }
    bool le = bytes.starts_with(kUtf16LeBom);
    if (le || bytes.starts_with(kUtf16BeBom)) {
        std::u16string text;
        text.reserve(bytes.size() / 2);
        // Starts behind the two bytes of the mark; the bound i + 1 is what leaves out a last odd
        // byte.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
            // The bytes 41 00 are U+0041 in little-endian order and U+4100 in big-endian order.
            text.push_back(le ? char16_t(a | (b << 8)) : char16_t((a << 8) | b));
        }
        return {std::move(text), le ? IniEncoding::Utf16Le : IniEncoding::Utf16Be};
    }
    // A file in the ANSI code page is seldom valid UTF-8 once it holds anything beyond ASCII (a
    // double-byte or accented character breaks the UTF-8 pattern), so such bytes are taken for
    // UTF-8 saved without a mark. ASCII reads the same either way and stays ANSI, byte for byte.
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // An empty file counts as ASCII too, so it comes out as Ansi.
    if (!ascii) {
        if (std::optional<std::u16string> text = DecodeUtf8(bytes, Utf8Errors::Reject))
            return {std::move(*text), IniEncoding::Utf8NoMark};
    }
    return {fromAnsi(bytes), IniEncoding::Ansi};
}

std::string EncodeIniText(std::u16string_view text, IniEncoding encoding, const AnsiEncoder& toAnsi)
{
    switch (encoding) {
        case IniEncoding::Utf8:
            return std::string(kUtf8Bom) + EncodeUtf8(text);
        case IniEncoding::Utf8NoMark:
            return EncodeUtf8(text);
        case IniEncoding::Utf16Le:
        case IniEncoding::Utf16Be: {
            // The mark written first must match the byte order used in the loop, because
            // DecodeIniText chooses the order by the mark alone.
            bool le = encoding == IniEncoding::Utf16Le;
            std::string out(le ? kUtf16LeBom : kUtf16BeBom);
            out.reserve(2 + text.size() * 2);
            for (char16_t c : text) {
                char lowByte = char(c & 0xFF), highByte = char(c >> 8);
                out.push_back(le ? lowByte : highByte);
                out.push_back(le ? highByte : lowByte);
            }
            return out;
        }
        case IniEncoding::Ansi:
            break;
    }
    return toAnsi(text);
}

}  // namespace ostrel
