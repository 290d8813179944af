#pragma once
// Names that Windows compares without regard to ASCII case (window classes, registered clipboard
// formats, the settings file's sections and keys, a file's extension): one comparison for all.
#include <cstddef>
#include <string_view>

namespace ostrel {

// Whether two names are equal when the ASCII letters A-Z and a-z are compared without case; every
// other code unit (full-width letters, accented ones, the signs beside the letters) must be the same.
constexpr bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) noexcept
{
    if (a.size() != b.size()) return false;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace ostrel
