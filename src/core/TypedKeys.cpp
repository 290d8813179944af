/*
 * Turns text into key events as plain data, without sending any. TypedChunks cuts the text into
 * views of the caller's buffer, which must outlive them, and TypedKeystrokes turns one such piece
 * into press and release pairs. Because no cut parts a CR LF, a piece can be converted without
 * knowing its neighbours.
 */
#include "core/TypedKeys.h"

#include <algorithm>

namespace ostrel {

namespace {

constexpr char16_t kCr = u'\r', kLf = u'\n', kTab = u'\t', kDel = 0x7F;
// Enter of the main keyboard in scan code set 1 (the number pad's is the extended one).
constexpr std::uint32_t kReturnScan = 0x1C;

bool IsHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}

bool IsLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// A cut between units at-1 and at would split a surrogate pair or a CR LF.
bool SplitsAPair(std::u16string_view text, std::size_t at)
{
    // The end of the text is no cut, and ruling it out first keeps text[at] in range.
    if (at == 0 || at >= text.size()) return false;
    const char16_t before = text[at - 1], after = text[at];
    return (IsHighSurrogate(before) && IsLowSurrogate(after)) || (before == kCr && after == kLf);
}

bool IsCommandCharacter(char16_t u)
{
    return (u < 0x20 && u != kTab && u != kCr && u != kLf) || u == kDel;
}

void PushEnter(std::vector<TypedKey>& keys, const ScanMapping& scanOf)
{
    const ScanMapping withMainEnter = [&scanOf](std::uint16_t vk) -> std::uint32_t {
        const std::uint32_t mapped = scanOf ? scanOf(vk) : 0;
        // The low byte alone decides: where it is 0, the whole mapped value gives way to
        // kReturnScan.
        return (mapped & 0xFF) ? mapped : kReturnScan;
    };
    for (bool up : {false, true}) keys.push_back({Keystroke(kVkReturn, up, withMainEnter), false});
}

}  // namespace

bool CanBeTyped(std::u16string_view text)
{
    return text.size() <= kMostTypedUnits;
}

bool HasLineBreaks(std::u16string_view text)
{
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

std::vector<std::u16string_view> TypedChunks(std::u16string_view text, std::size_t chunkUnits)
{
    chunkUnits = std::max<std::size_t>(chunkUnits, 2);
    std::vector<std::u16string_view> chunks;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(start + chunkUnits, text.size());
        // Stepping back still leaves a unit in the piece, as chunkUnits is at least 2, so the loop
        // advances. With 2 units, "a", CR, LF is cut into "a" and CR LF.
        if (SplitsAPair(text, end)) --end;
        chunks.push_back(text.substr(start, end - start));
        start = end;
    }
    return chunks;
}

std::vector<TypedKey> TypedKeystrokes(std::u16string_view piece, const ScanMapping& scanOf)
{
    std::vector<TypedKey> keys;
    keys.reserve(piece.size() * 2);
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const char16_t u = piece[i];
        if (u == kCr || u == kLf) {
            // Skipping the LF here keeps CR LF to one Enter; LF CR still gives two.
            if (u == kCr && i + 1 < piece.size() && piece[i + 1] == kLf) ++i;
            PushEnter(keys, scanOf);
        } else if (!IsCommandCharacter(u)) {
            for (bool up : {false, true}) keys.push_back({{0, u, false, up}, true});
        }
    }
    return keys;
}

std::vector<TypedKey> ReleaseKeystrokes(const std::vector<std::uint16_t>& heldModifiers, const ScanMapping& scanOf)
{
    std::vector<TypedKey> keys;
    for (std::uint16_t vk : heldModifiers) keys.push_back({Keystroke(vk, true, scanOf), false});
    return keys;
}

}  // namespace ostrel
