#pragma once
// An INI file held in memory: read whole, queried and changed, written back whole.
//
// Reading: every line is trimmed of blanks and control characters (codes up to 0x20); empty
// lines and lines starting with ";" are skipped, as is everything before the first "[name]"
// header. A header that names a section seen before is skipped together with its lines, up to
// the next header. Inside a section a line is split at its first "=" into key (trailing blanks
// removed) and value (leading blanks removed). A line without "=" is kept as it stands and
// written back, but it is no key and never matches one. Section and key names match without
// regard to ASCII case.
//
// Writing: sections in their order, each as its header, its lines as "key=value" and one empty
// line; every line ends with CR LF. Comments and empty lines of the text read are not kept.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::u16string_view text);

    // The value of the first line with this key in the section, or nothing when either is missing.
    std::optional<std::u16string> ReadString(std::u16string_view section, std::u16string_view key) const;
    // The value read as ParseIniInteger reads it; the default when missing or no such number.
    int32_t ReadInteger(std::u16string_view section, std::u16string_view key, int32_t defaultValue) const;

    // An existing key keeps its place (and takes the spelling given here); a new key goes to the
    // end of its section; a missing section is added at the end.
    void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    void WriteInteger(std::u16string_view section, std::u16string_view key, int32_t value);
    // Removes every line with this key from the section; nothing when either is missing. The
    // section stays, even when no line is left in it.
    void DeleteKey(std::u16string_view section, std::u16string_view key);

    std::u16string Text() const;

    struct Line {
        std::u16string key;  // the whole line when it has no "="
        std::u16string value;
        bool isKey;
    };
    // The section's lines in their order, as read (a line without "=" too); none for a missing section.
    std::vector<Line> SectionLines(std::u16string_view section) const;

private:
    struct Section {
        std::u16string name;
        std::vector<Line> lines;
    };

    // The index of the section with this name, or the number of sections when there is none.
    size_t IndexOf(std::u16string_view name) const;

    std::vector<Section> sections_;
};

// An INI integer: a value longer than two characters that starts with "0x" or "0X" is hex;
// otherwise an optional sign followed by decimal digits, or by "$" and hex digits. Nothing for
// an empty value, any other character, or a number outside the signed 32-bit range.
std::optional<int32_t> ParseIniInteger(std::u16string_view value);

// How an INI file's bytes are stored. Utf8, Utf16Le and Utf16Be carry their byte-order mark.
// Without a mark, bytes that are valid UTF-8 and not all ASCII are UTF-8 (Utf8NoMark, the way
// Notepad saves); anything else is in the system's ANSI code page.
enum class IniEncoding { Ansi, Utf8, Utf8NoMark, Utf16Le, Utf16Be };

struct IniText {
    std::u16string text;
    IniEncoding encoding;
};

// Conversions to and from the ANSI code page belong to the system, so the caller supplies them.
using AnsiDecoder = std::function<std::u16string(std::string_view)>;
using AnsiEncoder = std::function<std::string(std::u16string_view)>;

// The text of a file's bytes and the encoding to write it back in. Invalid UTF-8 after a mark
// reads as U+FFFD; a last odd byte of UTF-16 is dropped.
IniText DecodeIniText(std::string_view bytes, const AnsiDecoder& fromAnsi);
// The bytes of the text in the encoding, with its byte-order mark if it has one. An unpaired
// surrogate is written to UTF-8 as U+FFFD.
std::string EncodeIniText(std::u16string_view text, IniEncoding encoding, const AnsiEncoder& toAnsi);

}  // namespace ostrel
