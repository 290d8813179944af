#include "core/TypedKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace ostrel;

namespace {

// A layout that knows Enter and the left Shift, as MapVirtualKeyW gives them.
std::uint32_t Layout(std::uint16_t vk)
{
    return vk == kVkReturn ? 0x1C : vk == kVkLShift ? 0x2A : vk == kVkRControl ? 0xE01D : 0;
}

// The keys written short: "c:X" a character (down and up are two entries), "E" Enter's down and
// "e" its up, with the scan code checked for each.
std::vector<std::string> Spelled(const std::vector<TypedKey>& keys)
{
    std::vector<std::string> out;
    for (const TypedKey& k : keys) {
        if (k.unicode) {
            EXPECT_EQ(k.stroke.vk, 0);
            EXPECT_FALSE(k.stroke.extended);
            char buf[16];
            std::snprintf(buf, sizeof buf, "%s%04X", k.stroke.up ? "^" : "v", k.stroke.scan);
            out.push_back(buf);
        } else {
            EXPECT_EQ(k.stroke.vk, kVkReturn);
            EXPECT_EQ(k.stroke.scan, 0x1C);
            EXPECT_FALSE(k.stroke.extended);
            out.push_back(k.stroke.up ? "e" : "E");
        }
    }
    return out;
}

}  // namespace

TEST(TypedKeys, EachUnitIsACharacterAndEachLineBreakOneEnter)
{
    const struct {
        const char* name;
        std::u16string text;
        std::vector<std::string> keys;
    } cases[] = {
        {"characters", u"a田", {"v0061", "^0061", "v7530", "^7530"}},
        {"CR LF", u"a\r\nb", {"v0061", "^0061", "E", "e", "v0062", "^0062"}},
        {"lone CR", u"a\rb", {"v0061", "^0061", "E", "e", "v0062", "^0062"}},
        {"lone LF", u"a\nb", {"v0061", "^0061", "E", "e", "v0062", "^0062"}},
        {"LF CR is two breaks", u"\n\r", {"E", "e", "E", "e"}},
        {"CR CR LF", u"\r\r\n", {"E", "e", "E", "e"}},
        {"break at the end", u"x\r\n", {"v0078", "^0078", "E", "e"}},
        // U+20BB7 𠮷: the high unit pressed and released, then the low one.
        {"surrogate pair", u"\U00020BB7", {"vD842", "^D842", "vDFB7", "^DFB7"}},
        {"tab is typed", u"\t", {"v0009", "^0009"}},
        // Commands to a program, not text: backspace, Ctrl+C's, Ctrl+Z's and Escape's codes, DEL.
        {"command characters dropped",
         u"a\b\x03\x1A\x1B\x7F"
         u"b",
         {"v0061", "^0061", "v0062", "^0062"}},
        {"empty", u"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Spelled(TypedKeystrokes(c.text, Layout)), c.keys);
    }
    // Where the layout knows no Enter, the main keyboard's scan code stands in.
    EXPECT_EQ(Spelled(TypedKeystrokes(u"\n", {})), (std::vector<std::string>{"E", "e"}));
}

TEST(TypedKeys, ChunksNeverSplitASurrogatePairOrACrLf)
{
    const std::u16string pair = u"\U00020BB7";
    const struct {
        const char* name;
        std::u16string text;
        std::size_t size;
        std::vector<std::u16string> chunks;
    } cases[] = {
        {"even cut", u"abcdef", 3, {u"abc", u"def"}},
        {"shorter last", u"abcdefg", 3, {u"abc", u"def", u"g"}},
        {"exactly one", u"abc", 3, {u"abc"}},
        {"pair at the cut goes to the next", u"ab" + pair + u"c", 3, {u"ab", pair + u"c"}},
        {"pair just before the cut", u"a" + pair + u"bc", 3, {u"a" + pair, u"bc"}},
        {"CR LF at the cut goes to the next", u"ab\r\ncd", 3, {u"ab", u"\r\nc", u"d"}},
        {"lone CR at the cut may end a chunk", u"ab\rcd", 3, {u"ab\r", u"cd"}},
        {"LF CR may be cut", u"ab\n\rcd", 3, {u"ab\n", u"\rcd"}},
        // A chunk of one unit could not hold a pair: two units is the least.
        {"size 1 counts as 2", pair + pair, 1, {pair, pair}},
        {"empty", u"", 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::u16string> got;
        for (std::u16string_view piece : TypedChunks(c.text, c.size)) got.emplace_back(piece);
        EXPECT_EQ(got, c.chunks);
    }
}

TEST(TypedKeys, TheDefaultChunksOfALongTextHoldEveryUnitInOrderAndTypeAsTheWhole)
{
    // Japanese with pairs and line breaks falling on every kind of place over the cuts.
    std::u16string text;
    for (int i = 0; text.size() < 1000; ++i) text += i % 3 ? u"お世話に\U00020BB7\r\n" : u"なっております。\r";
    std::u16string joined;
    std::vector<TypedKey> keys;
    const std::vector<std::u16string_view> chunks = TypedChunks(text);
    for (std::u16string_view piece : chunks) {
        EXPECT_LE(piece.size(), kTypedChunkUnits);
        if (piece.data() != chunks.back().data()) {
            EXPECT_GE(piece.size(), kTypedChunkUnits - 1) << "a cut moved back";
        }
        joined += piece;
        const std::vector<TypedKey> some = TypedKeystrokes(piece, Layout);
        keys.insert(keys.end(), some.begin(), some.end());
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(keys, TypedKeystrokes(text, Layout));
}

TEST(TypedKeys, AtMostTenThousandUnitsAreTypedAndLineBreaksAreSeen)
{
    EXPECT_TRUE(CanBeTyped(u""));
    EXPECT_TRUE(CanBeTyped(std::u16string(kMostTypedUnits, u'あ')));
    EXPECT_FALSE(CanBeTyped(std::u16string(kMostTypedUnits + 1, u'あ')));
    // Units, not characters: 5,000 pairs are 10,000 units.
    std::u16string pairs;
    for (int i = 0; i < 5000; ++i) pairs += u"\U00020BB7";
    EXPECT_TRUE(CanBeTyped(pairs));
    EXPECT_FALSE(CanBeTyped(pairs + u"a"));

    EXPECT_FALSE(HasLineBreaks(u"「田中様、お世話になっております。」"));
    EXPECT_FALSE(HasLineBreaks(u"tab\tonly"));
    for (const char16_t* text : {u"a\r\nb", u"a\rb", u"a\nb", u"\n"}) EXPECT_TRUE(HasLineBreaks(text));
}

TEST(TypedKeys, HeldModifiersAreReleasedWithTheirScanCodes)
{
    const std::vector<TypedKey> keys = ReleaseKeystrokes({kVkLShift, kVkRControl}, Layout);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], (TypedKey{{kVkLShift, 0x2A, false, true}, false}));
    EXPECT_EQ(keys[1], (TypedKey{{kVkRControl, 0x1D, true, true}, false}));
    EXPECT_TRUE(ReleaseKeystrokes({}, Layout).empty());
}
