// UTF-8 decoding, strict and replacing (DecodeUtf8), and the text of a snippet file (SnippetText).
#include "core/Utf8.h"
#include "support/ErrorText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace ostrel;

namespace {

// The UTF-8 byte-order mark.
const std::string kMark = "\xEF\xBB\xBF";

const std::u16string kMappingError = u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません";

// The text of the error that SnippetText raises for the bytes.
std::u16string ErrorOf(std::string_view bytes)
{
    return test::ErrorText([&] { SnippetText(bytes); });
}

}  // namespace

TEST(DecodeUtf8, AcceptsEveryWellFormedSequenceAtItsBounds)
{
    struct Case {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"", u""},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"\x7F", u"\x7F"},
        {"\xC2\x80", u"\u0080"},
        {"\xDF\xBF", u"\u07FF"},
        {"\xE0\xA0\x80", u"\u0800"},
        {"\xED\x9F\xBF", u"\uD7FF"},
        {"\xEE\x80\x80", u"\uE000"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xE3\x81\x82\xE3\x81\x84", u"あい"},
        {"\xF0\x90\x80\x80", u"\U00010000"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        auto text = DecodeUtf8(c.bytes);
        ASSERT_TRUE(text.has_value()) << testing::PrintToString(c.bytes);
        EXPECT_EQ(*text, c.text) << testing::PrintToString(c.bytes);
        EXPECT_EQ(DecodeUtf8(c.bytes, Utf8Errors::Replace), c.text) << testing::PrintToString(c.bytes);
    }
}

TEST(DecodeUtf8, MalformedSequencesAreRejectedOrReplacedSubpartBySubpart)
{
    // Replace gives one U+FFFD for each maximal subpart of a sequence that could have been valid
    // (a lead byte and the continuation bytes it allows) and one for every other invalid byte.
    constexpr char16_t R = 0xFFFD;
    struct Case {
        std::string bytes;
        std::u16string replaced;
    } cases[] = {
        // stray continuation bytes
        {"\x80", {R}},
        {"\xBF", {R}},
        {"a\x80z", {u'a', R, u'z'}},
        // overlong forms of two, three and four bytes
        {"\xC0\x80", {R, R}},
        {"\xC1\xBF", {R, R}},
        {"\xE0\x80\x80", {R, R, R}},
        {"\xE0\x9F\xBF", {R, R, R}},
        {"\xF0\x80\x80\x80", {R, R, R, R}},
        {"\xF0\x8F\xBF\xBF", {R, R, R, R}},
        // UTF-16 surrogates encoded in UTF-8, also as a pair of two sequences (CESU-8)
        {"\xED\xA0\x80", {R, R, R}},
        {"\xED\xBF\xBF", {R, R, R}},
        {"\xED\xA0\xBD\xED\xB8\x80", {R, R, R, R, R, R}},
        // beyond U+10FFFF, and bytes that are never valid
        {"\xF4\x90\x80\x80", {R, R, R, R}},
        {"\xF5\x80\x80\x80", {R, R, R, R}},
        {"\xFF", {R}},
        {"\xFE", {R}},
        // truncated at the end, by a following character, and by a whole sequence
        {"\xC3", {R}},
        {"\xE3\x81", {R}},
        {"\xF0\x9F\x98", {R}},
        {std::string("\xE3\x81") + "a", {R, u'a'}},
        {std::string("\xC3") + "\xC3\xA9", {R, u'\u00E9'}},
        {"\xF0\x9F\x98\xF0\x9F\x98\x80", {R, 0xD83D, 0xDE00}},
        // Shift_JIS "あい"
        {"\x82\xA0\x82\xA2", {R, R, R, R}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_FALSE(DecodeUtf8(c.bytes, Utf8Errors::Reject).has_value());
        EXPECT_EQ(DecodeUtf8(c.bytes, Utf8Errors::Replace), c.replaced);
    }
}

TEST(DecodeUtf8, EveryCaseDecodesTheSameWhereverItStandsInALongerText)
{
    // The decoder takes sixteen bytes of ASCII and common three-byte characters at once, and runs
    // of eight ASCII bytes: at every place in and around such blocks, among ASCII, Japanese or
    // both, valid and invalid sequences must come out as alone.
    constexpr char16_t R = 0xFFFD;
    struct Case {
        std::string bytes;
        std::u16string text;  // empty: refused
        std::u16string replaced;
    } cases[] = {
        {"\xE3\x81\x82", u"あ", u"あ"},
        {"\xEF\xBC\xA1", u"\uFF21", u"\uFF21"},
        {"\xE0\xA0\x80", u"\u0800", u"\u0800"},
        {"\xED\x9F\xBF", u"\uD7FF", u"\uD7FF"},
        {"\xF0\x9F\x98\x80", u"\U0001F600", u"\U0001F600"},
        {"\xC3\xA9", u"\u00E9", u"\u00E9"},
        {"\xED\xA0\x80", u"", {R, R, R}},
        {"\xE3\x81", u"", {R}},
        {"\xE3\x81\xE3\x81\x82", u"", {R, u'あ'}},
        {"\xE3\x81"
         "a",
         u"",
         {R, u'a'}},
        {"\xE3"
         "ab",
         u"",
         {R, u'a', u'b'}},
        {"\x80", u"", {R}},
        {"\x81\x82", u"", {R, R}},
        {"\xF8", u"", {R}},
    };
    struct Filler {
        const char* name;
        std::string bytes;  // one unit of filler
        std::u16string text;
    } fillers[] = {{"ASCII", "a", u"a"}, {"Japanese", "\xE3\x81\x84", u"い"}, {"mixed", "z\xE6\x96\x87", u"z文"}};
    for (const auto& f : fillers) {
        for (const auto& c : cases) {
            for (size_t before = 0; before <= 17; ++before) {
                for (size_t after : {0, 1, 7, 8, 9, 20}) {
                    std::string bytes;
                    std::u16string a, z;
                    for (size_t k = 0; k < before; ++k) bytes += f.bytes, a += f.text;
                    bytes += c.bytes;
                    for (size_t k = 0; k < after; ++k) bytes += f.bytes, z += f.text;
                    std::string trace = f.name;
                    trace += ": " + testing::PrintToString(bytes);
                    SCOPED_TRACE(trace);
                    if (c.text.empty()) {
                        EXPECT_FALSE(DecodeUtf8(bytes).has_value());
                    } else {
                        EXPECT_EQ(DecodeUtf8(bytes), a + c.text + z);
                    }
                    EXPECT_EQ(DecodeUtf8(bytes, Utf8Errors::Replace), a + c.replaced + z);
                }
            }
        }
    }
}

TEST(SnippetText, SkipsOneMarkAndTrimsOnlyTrailingBreaks)
{
    struct Case {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"abc\r\n\r\n", u"abc"},
        {"abc\n\r", u"abc"},
        {"abc\r\r\n\n\r", u"abc"},
        {"abc \r\n", u"abc "},
        {"abc\t", u"abc\t"},
        {"\r\nabc", u"\r\nabc"},
        {"  abc", u"  abc"},
        {"a\r\nb\r\n", u"a\r\nb"},
        {"a\nb\rc\r\n", u"a\nb\rc"},
        {"", u""},
        {kMark, u""},
        {"\r\n\n\r", u""},
        {kMark + "\r\n", u""},
        {kMark + "abc\r\n", u"abc"},
        {kMark + kMark + "a", u"\uFEFFa"},  // only the first mark is a mark
        {"\xE6\x8C\xA8\xE6\x8B\xB6\n", u"挨拶"},
    };
    for (const auto& c : cases) EXPECT_EQ(SnippetText(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

TEST(SnippetText, InvalidBytesRaiseTheMappingError)
{
    const std::string cases[] = {
        std::string("\xFF\xFE") + std::string("a\0", 2),  // UTF-16 LE with its mark
        std::string("\xFE\xFF\0a", 4),                    // UTF-16 BE with its mark
        std::string("\xEF\xBB") + "abc",                  // a broken UTF-8 mark
        "abc\r\n\x82\xA0",                                // Shift_JIS after valid text
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c), kMappingError) << testing::PrintToString(c);
}
