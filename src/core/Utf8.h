#pragma once
// UTF-8 decoding, and the text of a snippet file.
#include "core/Texts.h"

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// The error text for bytes that are not valid UTF-8.
inline constexpr const char16_t* kNoMappingText = texts::kNoMapping;

// What decoding makes of bytes that are not valid UTF-8: overlong forms, surrogates encoded in
// UTF-8, code points above U+10FFFF, truncated sequences and stray continuation bytes.
enum class Utf8Errors {
    Reject,   // the whole text is refused: a snippet is pasted exactly or not at all
    Replace,  // each maximal invalid subpart becomes one U+FFFD: one bad byte of a hand-edited
              // settings file does not cost the rest of it
};

// Decodes UTF-8 into UTF-16 code units. With Reject, invalid bytes give nothing; with Replace,
// the result always has a value. No byte-order mark is looked at.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes, Utf8Errors onError = Utf8Errors::Reject);

// Encodes UTF-16 code units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

// The snippet held in a file's bytes: a leading UTF-8 byte-order mark (EF BB BF) is left out,
// the rest decoded strictly, and every CR and LF at the end removed; nothing else changes.
// Throws ostrel::Error with kNoMappingText when the bytes are not valid UTF-8.
std::u16string SnippetText(std::string_view fileBytes);

}  // namespace ostrel
