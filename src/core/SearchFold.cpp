#include "core/SearchFold.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ostrel {

namespace {

// The marks, which the fold does more with than replace them. The table entry of a mark holds one
// of these above its low 16 bits.
constexpr uint32_t kVoicedMark = 1;      // U+3099, U+FF9E: composes with the kana before it
constexpr uint32_t kSemiVoicedMark = 2;  // U+309A, U+FF9F
constexpr uint32_t kOtherMark = 3;       // a combining mark that only the normaliser composes

// One range of simple lower-case mappings: every step-th unit of [first, last] becomes unit + delta.
struct CaseRange {
    char16_t first, last;
    int delta;
    int step;
};

constexpr CaseRange kCaseRanges[] = {
    {0x0041, 0x005A, 32, 1},    {0x00C0, 0x00D6, 32, 1},    {0x00D8, 0x00DE, 32, 1},     // ASCII, Latin-1
    {0x0100, 0x012E, 1, 2},     {0x0130, 0x0130, -199, 1},  {0x0132, 0x0136, 1, 2},      // Latin Extended-A
    {0x0139, 0x0147, 1, 2},     {0x014A, 0x0176, 1, 2},     {0x0178, 0x0178, -121, 1},   //
    {0x0179, 0x017D, 1, 2},                                                              //
    {0x0370, 0x0372, 1, 2},     {0x0376, 0x0376, 1, 1},     {0x037F, 0x037F, 116, 1},    // Greek and Coptic
    {0x0386, 0x0386, 38, 1},    {0x0388, 0x038A, 37, 1},    {0x038C, 0x038C, 64, 1},     //
    {0x038E, 0x038F, 63, 1},    {0x0391, 0x03A1, 32, 1},    {0x03A3, 0x03AB, 32, 1},     //
    {0x03C2, 0x03C2, 1, 1},     {0x03CF, 0x03CF, 8, 1},     {0x03D8, 0x03EE, 1, 2},      //
    {0x03F4, 0x03F4, -60, 1},   {0x03F7, 0x03F7, 1, 1},     {0x03F9, 0x03F9, -7, 1},     //
    {0x03FA, 0x03FA, 1, 1},     {0x03FD, 0x03FF, -130, 1},                               //
    {0x0400, 0x040F, 80, 1},    {0x0410, 0x042F, 32, 1},    {0x0460, 0x0480, 1, 2},      // Cyrillic
    {0x048A, 0x04BE, 1, 2},     {0x04C0, 0x04C0, 15, 1},    {0x04C1, 0x04CD, 1, 2},      //
    {0x04D0, 0x04FE, 1, 2},                                                              //
    {0x2126, 0x2126, -7517, 1}, {0x212A, 0x212A, -8383, 1}, {0x212B, 0x212B, -8262, 1},  // Ω K Å
};

constexpr char16_t Lower(char16_t c)
{
    for (const CaseRange& r : kCaseRanges)
        if (c >= r.first && c <= r.last && (c - r.first) % r.step == 0) return static_cast<char16_t>(c + r.delta);
    return c;
}

// Half-width katakana U+FF61-FF9D as their full-width forms (punctuation, small kana, ー, kana).
constexpr char16_t kHalfWidthKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3,
};
static_assert(sizeof kHalfWidthKana / sizeof *kHalfWidthKana == 0xFF9E - 0xFF61);

// The full-width and half-width forms beyond ASCII and kana, U+FFE0-FFEE (0 for unassigned).
constexpr char16_t kWidthSigns[] = {
    0x00A2, 0x00A3, 0x00AC, 0x00AF, 0x00A6, 0x00A5, 0x20A9, 0,  // ￠￡￢￣￤￥￦
    0x2502, 0x2190, 0x2191, 0x2192, 0x2193, 0x25A0, 0x25CB,     // half-width │←↑→↓■○
};

// Width: the unit as its ordinary-width form.
constexpr char16_t Narrow(char16_t c)
{
    if (c == 0x3000) return 0x0020;
    if (c >= 0xFF01 && c <= 0xFF5E) return static_cast<char16_t>(c - 0xFEE0);
    if (c == 0xFF5F) return 0x2985;
    if (c == 0xFF60) return 0x2986;
    if (c >= 0xFF61 && c <= 0xFF9D) return kHalfWidthKana[c - 0xFF61];
    if (c >= 0xFFE0 && c <= 0xFFEE && kWidthSigns[c - 0xFFE0] != 0) return kWidthSigns[c - 0xFFE0];
    return c;
}

// Kana: katakana as hiragana.
constexpr char16_t Hiragana(char16_t c)
{
    if (c >= 0x30A1 && c <= 0x30F6) return static_cast<char16_t>(c - 0x60);
    if (c == 0x30FD || c == 0x30FE) return static_cast<char16_t>(c - 0x60);
    return c;
}

constexpr bool IsOtherMark(char16_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Look-alikes that the IME and other sources type for one another: the wave dashes 〜 and ～ as
// ~, the minus sign − and － as -, and the small ヵ ヶ (ゕ ゖ) of 3ヶ月 as か.
constexpr char16_t LookAlike(char16_t c)
{
    if (c == 0x301C) return 0x007E;
    if (c == 0x2212) return 0x002D;
    if (c == 0x3095 || c == 0x3096) return 0x304B;
    return c;
}

// The unit c folds to on its own (a half-width mark as its combining form).
constexpr char16_t Fold(char16_t c)
{
    if (c == 0xFF9E) return 0x3099;
    if (c == 0xFF9F) return 0x309A;
    return LookAlike(Lower(Hiragana(Narrow(c))));
}

constexpr uint32_t MarkOf(char16_t c)
{
    if (c == 0x3099 || c == 0xFF9E) return kVoicedMark;
    if (c == 0x309A || c == 0xFF9F) return kSemiVoicedMark;
    return IsOtherMark(c) ? kOtherMark : 0;
}

// The table entry of c: in the low 16 bits what to add to c (modulo 2^16) for its fold, above
// them its mark. One addition folds every unit, and one test finds the marks.
constexpr uint32_t TableEntry(char16_t c)
{
    return MarkOf(c) << 16 | static_cast<char16_t>(Fold(c) - c);
}

// The pages (high bytes) in which some unit folds or is a mark; every other page shares the
// table of zeros.
constexpr uint8_t kFoldedPages[] = {0x00, 0x01, 0x03, 0x04, 0x1A, 0x1D, 0x20, 0x21, 0x22, 0x30, 0xFE, 0xFF};
constexpr size_t kPageCount = sizeof kFoldedPages;

struct Tables {
    std::array<uint8_t, 256> page{};  // high byte -> its table in entry (0: all zeros)
    std::array<std::array<uint32_t, 256>, kPageCount + 1> entry{};
    // Folded kana (U+3040-309F) -> its composition with U+3099 / U+309A, or 0.
    std::array<char16_t, 0x60> voiced{}, semiVoiced{};
};

constexpr Tables MakeTables()
{
    Tables t;
    for (size_t p = 0; p < kPageCount; ++p) {
        t.page[kFoldedPages[p]] = static_cast<uint8_t>(p + 1);
        for (unsigned lo = 0; lo < 256; ++lo)
            t.entry[p + 1][lo] = TableEntry(static_cast<char16_t>(kFoldedPages[p] << 8 | lo));
    }
    // か..と and は..ほ take the voiced mark as the unit after them, は..ほ the semi-voiced one
    // as the unit after that.
    for (char16_t c = 0x304B; c <= 0x3062; c += 2) t.voiced[c - 0x3040] = c + 1;
    for (char16_t c = 0x3064; c <= 0x3068; c += 2) t.voiced[c - 0x3040] = c + 1;
    for (char16_t c = 0x306F; c <= 0x307B; c += 3) {
        t.voiced[c - 0x3040] = c + 1;
        t.semiVoiced[c - 0x3040] = c + 2;
    }
    t.voiced[0x3046 - 0x3040] = 0x3094;                                           // う -> ゔ
    t.voiced[0x309D - 0x3040] = 0x309E;                                           // ゝ -> ゞ
    for (char16_t i = 0; i < 4; ++i) t.voiced[0x308F + i - 0x3040] = 0x30F7 + i;  // わゐゑを -> ヷヸヹヺ
    return t;
}

constexpr Tables kTables = MakeTables();

static_assert(Fold(u'Ａ') == u'a' && Fold(u'ｶ') == u'か' && Fold(u'ヴ') == u'ゔ' && Fold(u'Σ') == u'σ');
static_assert(kTables.voiced[u'か' - 0x3040] == u'が' && kTables.voiced[u'と' - 0x3040] == u'ど' &&
              kTables.voiced[u'ほ' - 0x3040] == u'ぼ' && kTables.semiVoiced[u'ほ' - 0x3040] == u'ぽ');

inline uint32_t EntryOf(char16_t c)
{
    return kTables.entry[kTables.page[c >> 8]][c & 0xFF];
}

// Puts the mark after the kana that out[-1] holds, or appends it when they do not compose.
inline char16_t* Compose(char16_t* start, char16_t* out, const std::array<char16_t, 0x60>& table, char16_t mark)
{
    if (out > start) {
        const unsigned k = static_cast<unsigned>(out[-1]) - 0x3040;
        if (k < 0x60 && table[k] != 0) {
            out[-1] = table[k];
            return out;
        }
    }
    *out = mark;
    return out + 1;
}

}  // namespace

namespace search_detail {

char16_t FoldUnit(char16_t c) noexcept
{
    return static_cast<char16_t>(c + EntryOf(c));
}

size_t FoldUnits(const char16_t* in, size_t n, char16_t* out, bool stopAtMarks) noexcept
{
    // Blocks of units are folded as if they held no mark, which lets the processor work on
    // several units at once; a block that turns out to hold one is folded again, unit by unit.
    constexpr size_t kBlock = 32;
    char16_t* const start = out;
    for (size_t i = 0; i < n;) {
        const size_t block = std::min(kBlock, n - i);
        uint32_t marks = 0;
        for (size_t j = 0; j < block; ++j) {
            const uint32_t e = EntryOf(in[i + j]);
            out[j] = static_cast<char16_t>(in[i + j] + e);
            marks |= e;
        }
        if (marks <= 0xFFFF) [[likely]] {
            i += block;
            out += block;
            continue;
        }
        for (const size_t end = i + block; i < end; ++i) {
            const char16_t c = in[i];
            const uint32_t e = EntryOf(c);
            const auto folded = static_cast<char16_t>(c + e);
            if (e <= 0xFFFF) {
                *out++ = folded;
            } else if (e >> 16 == kVoicedMark) {
                out = Compose(start, out, kTables.voiced, folded);
            } else if (e >> 16 == kSemiVoicedMark) {
                out = Compose(start, out, kTables.semiVoiced, folded);
            } else {
                if (stopAtMarks) return kNeedsNormalizing;
                *out++ = c;
            }
        }
    }
    return static_cast<size_t>(out - start);
}

}  // namespace search_detail

void AppendFoldForSearch(std::u16string_view text, std::u16string& out, SearchNormalizer normalize)
{
    const size_t at = out.size();
    out.resize(at + text.size());
    size_t n = search_detail::FoldUnits(text.data(), text.size(), out.data() + at, normalize != nullptr);
    if (n == search_detail::kNeedsNormalizing) {
        out.resize(at);
        const std::u16string normal = normalize(text);
        out.resize(at + normal.size());
        n = search_detail::FoldUnits(normal.data(), normal.size(), out.data() + at, false);
    }
    out.resize(at + n);
}

std::u16string FoldForSearch(std::u16string_view text, SearchNormalizer normalize)
{
    std::u16string out;
    AppendFoldForSearch(text, out, normalize);
    return out;
}

}  // namespace ostrel
