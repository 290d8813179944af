#include "core/SnippetLayout.h"

#include <algorithm>

namespace ostrel {

namespace {

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool IsTrailingBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u3000';
}

}  // namespace

size_t WholeCharacters(std::u16string_view text, size_t n)
{
    n = std::min(n, text.size());
    if (n > 0 && n < text.size() && IsHighSurrogate(text[n - 1]) && IsLowSurrogate(text[n])) ++n;
    return n;
}

PrefixLayout LayOutStart(std::u16string_view text, size_t first, size_t limit, int maxHeight,
                         const std::function<int(std::u16string_view)>& heightOf)
{
    size_t n = std::max<size_t>(1, first);
    for (;;) {
        n = WholeCharacters(text, n);
        const int height = heightOf(text.substr(0, n));
        if (height > maxHeight) return {n, height, false};
        if (n == text.size()) return {n, height, true};
        // The rest would never be seen: as many units as can fill the tallest item were laid out.
        if (n >= limit) return {n, height, false};
        n = std::min(limit, n * 4);
    }
}

std::u16string EllipsizedStart(std::u16string_view text, const std::function<bool(std::u16string_view)>& fits)
{
    auto candidate = [&](size_t n) {
        std::u16string_view start = text.substr(0, WholeCharacters(text, n));
        while (!start.empty() && IsTrailingBlank(start.back())) start.remove_suffix(1);
        std::u16string s;
        s.reserve(start.size() + 1);
        s.append(start);
        s.push_back(kEllipsis);
        return s;
    };
    // The longest start that fits, by halving: a few layouts even for a start of thousands of units.
    size_t lo = 0, hi = text.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo + 1) / 2;
        if (fits(candidate(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return candidate(lo);
}

std::u16string TooltipText(std::u16string_view text, size_t limit)
{
    limit = std::max<size_t>(1, limit);
    if (text.size() <= limit) return std::u16string(text);
    size_t n = limit - 1;
    if (n > 0 && IsHighSurrogate(text[n - 1])) --n;  // the pair goes whole or not at all
    std::u16string s(text.substr(0, n));
    s.push_back(kEllipsis);
    return s;
}

}  // namespace ostrel
