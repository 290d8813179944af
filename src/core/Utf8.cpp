#include "core/Utf8.h"

#include "core/Error.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define OSTREL_UTF8_BLOCKS 1
#endif

namespace ostrel {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// How many bytes of w have their top bit set, when no other bit is: a multiply adds the eight
// flags up into the top byte. (std::popcount is a library call unless the target has POPCNT.)
size_t CountHighBits(uint64_t highBits)
{
    return static_cast<size_t>(((highBits >> 7) * 0x0101010101010101ull) >> 56);
}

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
        continuation += CountHighBits(w & ~(w << 1) & kHighBits);
        fourByteLeads += CountHighBits(w & (w << 1) & (w << 2) & (w << 3) & kHighBits);
    }
    for (; i < n; ++i) {
        continuation += (p[i] & 0xC0) == 0x80;
        fourByteLeads += p[i] >= 0xF0;
    }
    return n - continuation + fourByteLeads;
}

#ifdef OSTREL_UTF8_BLOCKS
// Decodes the sixteen bytes at p when they hold only ASCII and whole three-byte characters with
// leads E1..EF other than ED (the Japanese ranges: no second byte to check beyond 80..BF), the
// last character allowed to run past them. The whole block is checked with a few vector compares,
// then its characters are decoded one after another without a branch on their kind, which mixed
// Japanese and English text would mispredict at every change. Needs p[0..17] readable; returns
// how many bytes it took (14 to 16), or 0 when the block holds anything else.
size_t DecodeBlock(const unsigned char* p, char16_t*& o)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned ascii = ~static_cast<unsigned>(_mm_movemask_epi8(v)) & 0xFFFF;
    if (ascii == 0xFFFF) {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
        o += 16;
        return 16;
    }
    // As signed bytes: continuation bytes 80..BF are below C0; leads E1..EF lie between E0 and F0.
    const __m128i cont = _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC0)));
    const __m128i lead = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xED))),
                                          _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0))),
                                                        _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xF0)))));
    const unsigned c = static_cast<unsigned>(_mm_movemask_epi8(cont));
    const unsigned l = static_cast<unsigned>(_mm_movemask_epi8(lead));
    // Every byte is of the three kinds, and the continuation bytes are exactly the two after
    // each lead (a lead at 14 or 15 continues past the block: it is left for the next one).
    if ((ascii | c | l) != 0xFFFF || c != (((l << 1) | (l << 2)) & 0xFFFF)) return 0;
    if ((l & 0x7FFF) == 0x1249) {
        // Five three-byte characters in a row, as in a run of Japanese: at fixed places.
        for (int k = 0; k < 15; k += 3)
            *o++ = static_cast<char16_t>(((p[k] & 0x0Fu) << 12) | ((p[k + 1] & 0x3Fu) << 6) | (p[k + 2] & 0x3Fu));
        return 15;
    }
    // The characters start at the ASCII bytes and the leads; those before the limit are decoded,
    // each found from the mask rather than from the length of the one before it.
    const size_t limit = (l & 0x4000) ? 14 : (l & 0x8000) ? 15 : 16;
    unsigned starts = (ascii | l) & ((1u << limit) - 1);
    char16_t* out = o;  // a local: byte loads may alias the caller's pointer, a copy they cannot
    while (starts) {
        const unsigned pos = static_cast<unsigned>(std::countr_zero(starts));
        starts &= starts - 1;
        const unsigned b0 = p[pos];
        const unsigned v3 = ((b0 & 0x0F) << 12) | ((p[pos + 1] & 0x3Fu) << 6) | (p[pos + 2] & 0x3Fu);
        const unsigned pick = 0u - (b0 >> 7);  // a lead; else ASCII. A mask, not a ?: (a branch)
        *out++ = static_cast<char16_t>((v3 & pick) | (b0 & ~pick));
    }
    o = out;
    return limit;
}
#endif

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
#ifdef OSTREL_UTF8_BLOCKS
    size_t bytewiseUntil = 0;  // after a block the fast path refused, its bytes one by one
#endif
    while (i < n) {
#ifdef OSTREL_UTF8_BLOCKS
        if (i >= bytewiseUntil && i + 32 <= n) {
            if (const size_t took = DecodeBlock(p + i, o)) {
                i += took;
                continue;
            }
            bytewiseUntil = i + 16;
        }
#endif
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

std::string EncodeUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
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
