// A snippet file's text: the byte-order mark skipped, strict decoding, and only the CR and LF
// at the end removed; bytes that are not UTF-8 give the one error and nothing else.
#include "FuzzCheck.h"
#include "core/Error.h"
#include "core/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::u16string got;
    bool threw = false;
    try {
        got = ostrel::SnippetText(bytes);
    } catch (const ostrel::Error& e) {
        FUZZ_CHECK(e.text() == ostrel::kNoMappingText);
        threw = true;
    }

    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const fuzz::Reference decoded = fuzz::ReferenceDecodeUtf8(bytes);
    FUZZ_CHECK(threw == !decoded.valid);
    if (threw) return 0;

    // The text read is the decoded text up to its last character that is neither CR nor LF.
    const size_t keep = decoded.text.find_last_not_of(u"\r\n");
    FUZZ_CHECK(got == decoded.text.substr(0, keep == std::u16string::npos ? 0 : keep + 1));
    return 0;
}
