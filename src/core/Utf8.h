#pragma once
#include "core/Texts.h"
// Strict UTF-8 decoding and the text of a snippet file.
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// The error text for bytes that are not valid UTF-8.
inline constexpr const char16_t* kNoMappingText = texts::kNoMapping;

// Decodes UTF-8 into UTF-16 code units, strictly: overlong forms, surrogates encoded in UTF-8,
// code points above U+10FFFF, truncated sequences and stray continuation bytes give nothing.
// No byte-order mark is looked at.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes);

// The snippet held in a file's bytes: a leading UTF-8 byte-order mark (EF BB BF) is left out,
// the rest decoded strictly, and every CR and LF at the end removed; nothing else changes.
// Throws ostrel::Error with kNoMappingText when the bytes are not valid UTF-8.
std::u16string SnippetText(std::string_view fileBytes);

}  // namespace ostrel
