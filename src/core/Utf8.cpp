#include "core/Utf8.h"

#include "core/Error.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace ostrel {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t Load8(const unsigned char* p)
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The UTF-16 length of bytes if they are valid UTF-8: one unit for every byte that is not a
// continuation byte, and one more for every lead of four bytes. Eight bytes at a time; for
// invalid bytes the count is of no use, and is never too small for what is decoded before the
// first invalid byte.
size_t Utf16Length(const unsigned char* p, size_t n)
{
    size_t continuation = 0, fourByteLeads = 0, i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint64_t w = Load8(p + i);
        if (!(w & kHighBits)) continue;
        // 10xxxxxx: the top bit set and the next clear; 1111xxxx: the top four set.
        continuation += static_cast<size_t>(std::popcount(w & ~(w << 1) & kHighBits));
        fourByteLeads += static_cast<size_t>(std::popcount(w & (w << 1) & (w << 2) & (w << 3) & kHighBits));
    }
    for (; i < n; ++i) {
        continuation += (p[i] & 0xC0) == 0x80;
        fourByteLeads += p[i] >= 0xF0;
    }
    return n - continuation + fourByteLeads;
}

}  // namespace

std::optional<std::u16string> DecodeUtf8(std::string_view bytes, Utf8Errors onError)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // The result is sized once and written in place: to its exact length when invalid bytes
    // refuse the whole text (a huge snippet takes no more room than it needs), and to the most
    // it can take when they are replaced (one unit a byte at most).
    std::u16string out(onError == Utf8Errors::Reject ? Utf16Length(p, n) : n, u'\0');
    char16_t* o = out.data();
    size_t i = 0;
    while (i < n) {
        // Runs of ASCII, eight bytes at a time; then the most common longer sequence, three bytes
        // for a character of the Japanese ranges, checked as the general path below checks it.
        const unsigned char b0 = p[i];
        if (b0 < 0x80) {
            if (i + 8 <= n && !(Load8(p + i) & kHighBits)) {
                for (int k = 0; k < 8; ++k) o[k] = p[i + k];
                o += 8;
                i += 8;
            } else {
                *o++ = b0;
                ++i;
            }
            continue;
        }
        // (E0 and ED limit their second byte: they take the general path.)
        if (b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED && i + 3 <= n && (p[i + 1] & 0xC0) == 0x80 &&
            (p[i + 2] & 0xC0) == 0x80) {
            *o++ = static_cast<char16_t>(((b0 & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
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
        if (end < stop && p[end] >= lo && p[end] <= hi) {
            do {
                cp = (cp << 6) | (p[end] & 0x3F);
                ++end;
            } while (end < stop && (p[end] & 0xC0) == 0x80);
        }
        if (end == i + len) {
            if (cp < 0x10000) {
                *o++ = static_cast<char16_t>(cp);
            } else {
                cp -= 0x10000;
                *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
                *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            }
        } else if (onError == Utf8Errors::Replace) {
            *o++ = kReplacement;
        } else {
            return std::nullopt;
        }
        i = end;
    }
    out.resize(static_cast<size_t>(o - out.data()));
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
