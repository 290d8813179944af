// The settings file's reader and writer: any bytes read, written back in the encoding they came
// in and read again give the same sections, keys and values; the text written is a fixed point.
#include "FuzzCheck.h"
#include "core/Ini.h"
#include "support/Latin1.h"

#include <algorithm>

using ostrel::test::FromLatin1;
using ostrel::test::ToLatin1;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ostrel::IniText read = ostrel::DecodeIniText(bytes, FromLatin1);
    const ostrel::IniFile ini(read.text);
    const std::u16string text = ini.Text();

    // The file written, read back: the same encoding and exactly the text that was written.
    // Two cases are told apart only by content, as a file without a mark carries nothing else:
    // written text that is plain ASCII reads back as ANSI whatever it came in (the same text
    // either way), and ANSI bytes that happen to form UTF-8 once the skipped lines (comments,
    // lines before the first section) are gone read back as UTF-8.
    const std::string written = ostrel::EncodeIniText(text, read.encoding, ToLatin1);
    const ostrel::IniText reread = ostrel::DecodeIniText(written, FromLatin1);
    const bool ascii = std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
    const bool ansiNowUtf8 =
        read.encoding == ostrel::IniEncoding::Ansi && reread.encoding == ostrel::IniEncoding::Utf8NoMark;
    if (ansiNowUtf8) return 0;
    FUZZ_CHECK(reread.encoding == read.encoding || (ascii && reread.encoding == ostrel::IniEncoding::Ansi));
    FUZZ_CHECK(reread.text == text);

    // The text holds every section, key and value of the file: reading it gives the same text.
    const ostrel::IniFile again(reread.text);
    FUZZ_CHECK(again.Text() == text);

    // Each "key=value" line written under a header reads back as that key's value, unless an
    // earlier line of the section has the same key (in ASCII case).
    std::u16string_view rest = text, section;
    std::vector<std::u16string> seen;
    auto fold = [](std::u16string s) {
        for (char16_t& c : s)
            if (c >= u'A' && c <= u'Z') c += u'a' - u'A';
        return s;
    };
    while (!rest.empty()) {
        const size_t end = rest.find(u"\r\n");
        FUZZ_CHECK(end != std::u16string_view::npos);  // every line written ends with CR LF
        const std::u16string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 2);
        if (line.empty()) continue;
        if (line.front() == u'[' && line.back() == u']' && line.size() >= 2) {
            section = line.substr(1, line.size() - 2);
            seen.clear();
            continue;
        }
        const size_t eq = line.find(u'=');
        if (eq == std::u16string_view::npos) continue;
        const std::u16string key(line.substr(0, eq));
        if (std::find(seen.begin(), seen.end(), fold(key)) != seen.end()) continue;
        seen.push_back(fold(key));
        const std::optional<std::u16string> value = again.ReadString(section, key);
        FUZZ_CHECK(value && *value == line.substr(eq + 1));

        // An integer read back is the same number written in decimal.
        if (const std::optional<int32_t> n = ostrel::ParseIniInteger(*value)) {
            const std::string digits = std::to_string(*n);
            FUZZ_CHECK(ostrel::ParseIniInteger(std::u16string(digits.begin(), digits.end())) == n);
        }
    }
    return 0;
}
