#pragma once
// What the fuzz targets share: a check that stops the run with a message, and a reference UTF-8
// decoder written from the definition of the encoding rather than from the decoder under test.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// Unlike assert, also in a build with NDEBUG. The abort is what libFuzzer records as a crash.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

inline void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
}

inline std::string EncodeUtf8(char32_t cp)
{
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

inline bool IsScalarValue(char32_t cp)
{
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

// The decoded text, and whether every byte belonged to a well-formed sequence. Each maximal
// subpart of an ill-formed sequence (the longest start of it that some well-formed sequence
// begins with, or else its first byte) becomes one U+FFFD.
struct Reference {
    std::u16string text;
    bool valid = true;
};

inline Reference ReferenceDecodeUtf8(std::string_view bytes)
{
    // The length a lead byte announces by its bit pattern: 0xxxxxxx, 110xxxxx, 1110xxxx, 11110xxx.
    auto lengthOf = [](unsigned char b) -> size_t {
        if (b < 0x80) return 1;
        if ((b & 0xE0) == 0xC0) return 2;
        if ((b & 0xF0) == 0xE0) return 3;
        if ((b & 0xF8) == 0xF0) return 4;
        return 0;
    };
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};  // below it: overlong
    auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };

    // Whether the k bytes from i start some well-formed sequence: completed with the smallest and
    // the largest continuation bytes they span a range of code points that must hold a scalar
    // value the length may encode.
    auto startsWellFormed = [&](size_t i, size_t k) {
        const size_t len = lengthOf(at(i));
        if (len == 0 || k > len || i + k > bytes.size()) return false;
        if (len == 1) return true;
        char32_t bits = at(i) & (0x7F >> len);
        for (size_t j = 1; j < k; ++j) {
            if ((at(i + j) & 0xC0) != 0x80) return false;
            bits = (bits << 6) | (at(i + j) & 0x3F);
        }
        const int missing = static_cast<int>(6 * (len - k));
        const char32_t lowest = bits << missing, highest = ((bits + 1) << missing) - 1;
        const char32_t from = std::max(lowest, kSmallest[len]), to = std::min<char32_t>(highest, 0x10FFFF);
        if (from > to) return false;
        // A range holding only surrogates holds no scalar value.
        return !(from >= 0xD800 && to <= 0xDFFF);
    };

    Reference r;
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t len = lengthOf(at(i));
        if (len != 0 && startsWellFormed(i, len)) {
            char32_t cp = len == 1 ? at(i) : at(i) & (0x7F >> len);
            for (size_t j = 1; j < len; ++j) cp = (cp << 6) | (at(i + j) & 0x3F);
            AppendUtf16(r.text, cp);
            i += len;
            continue;
        }
        r.valid = false;
        r.text.push_back(u'\uFFFD');
        size_t part = 1;
        while (part + 1 < std::max<size_t>(len, 1) && startsWellFormed(i, part + 1)) ++part;
        i += startsWellFormed(i, 1) ? part : 1;
    }
    return r;
}

}  // namespace fuzz
