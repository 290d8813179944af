#pragma once
// The blanks a user's value may carry around its parts, as settings and templates are read: space,
// tab, and the ideographic space U+3000 that a Japanese IME types.
#include <string_view>

namespace ostrel {

constexpr bool IsBlank(char16_t c) noexcept
{
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

// text without the blanks at its start and end.
constexpr std::u16string_view TrimmedBlanks(std::u16string_view text) noexcept
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace ostrel
