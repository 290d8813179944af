// The UTF-8 decoder against the reference decoder: on any bytes, both modes; and on well-formed
// text built from code points taken from the input, a round trip.
#include "FuzzCheck.h"
#include "core/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const fuzz::Reference want = fuzz::ReferenceDecodeUtf8(bytes);
    const std::optional<std::u16string> strict = ostrel::DecodeUtf8(bytes, ostrel::Utf8Errors::Reject);
    FUZZ_CHECK(strict.has_value() == want.valid);
    if (strict) FUZZ_CHECK(*strict == want.text);
    const std::optional<std::u16string> replaced = ostrel::DecodeUtf8(bytes, ostrel::Utf8Errors::Replace);
    FUZZ_CHECK(replaced.has_value());
    FUZZ_CHECK(*replaced == want.text);

    // Every three bytes name a code point; surrogates are skipped. Their encoding must decode
    // back to exactly their UTF-16 form.
    std::string encoded;
    std::u16string expected;
    for (size_t i = 0; i + 3 <= size; i += 3) {
        const char32_t cp = ((char32_t(data[i]) << 16) | (char32_t(data[i + 1]) << 8) | data[i + 2]) % 0x110000;
        if (!fuzz::IsScalarValue(cp)) continue;
        encoded += fuzz::EncodeUtf8(cp);
        fuzz::AppendUtf16(expected, cp);
    }
    const std::optional<std::u16string> decoded = ostrel::DecodeUtf8(encoded, ostrel::Utf8Errors::Reject);
    FUZZ_CHECK(decoded && *decoded == expected);
    return 0;
}
