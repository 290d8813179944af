#include "core/Utf8.h"

#include "core/Error.h"

#include <algorithm>

namespace ostrel {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

}  // namespace

std::optional<std::u16string> DecodeUtf8(std::string_view bytes, Utf8Errors onError)
{
    std::u16string out;
    out.reserve(bytes.size());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        // The lead byte fixes the length and the allowed range of the second byte; that range is
        // what shuts out overlong forms (E0, F0), encoded surrogates (ED) and values past U+10FFFF (F4).
        size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            cp = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            cp = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        }
        // The sequence ends at the first byte that cannot continue it. A byte that starts none (a
        // stray continuation byte, C0/C1, F5..FF) is an invalid subpart of its own.
        const size_t stop = std::min(n, i + len);
        size_t end = i + 1;
        auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
        if (end < stop && at(end) >= lo && at(end) <= hi) {
            do {
                cp = (cp << 6) | (at(end) & 0x3F);
                ++end;
            } while (end < stop && (at(end) & 0xC0) == 0x80);
        }
        if (end == i + len) {
            AppendUtf16(out, cp);
        } else if (onError == Utf8Errors::Replace) {
            out.push_back(kReplacement);
        } else {
            return std::nullopt;
        }
        i = end;
    }
    return out;
}

std::u16string SnippetText(std::string_view fileBytes)
{
    if (fileBytes.starts_with("\xEF\xBB\xBF")) fileBytes.remove_prefix(3);
    std::optional<std::u16string> text = DecodeUtf8(fileBytes, Utf8Errors::Reject);
    if (!text) throw Error(kNoMappingText);
    while (!text->empty() && (text->back() == u'\r' || text->back() == u'\n')) text->pop_back();
    return std::move(*text);
}

}  // namespace ostrel
