// Searching the library: the fold (FoldForSearch), the query (SearchQuery) and the index
// (SearchIndex) with its matching, narrowing and storage.
#include "core/SearchFold.h"
#include "core/SearchIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace ostrel;

namespace {

// Prints a UTF-16 text as code points, so that a failure shows marks and widths apart.
std::string Units(std::u16string_view s)
{
    std::string out;
    char buf[8];
    for (char16_t c : s) {
        std::snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

std::vector<std::u16string> TermsOf(const SearchQuery& q)
{
    std::vector<std::u16string> terms;
    for (const SearchTerm& t : q.Terms()) terms.push_back(t.text);
    return terms;
}

// A stand-in for NormalizeString: composes e + U+0301 and A + U+030A, and counts its calls.
int normalizerCalls = 0;
std::u16string ComposeAccents(std::u16string_view text)
{
    ++normalizerCalls;
    std::u16string out(text);
    for (auto [from, to] : {std::pair<std::u16string_view, std::u16string_view>{u"e\u0301", u"é"}, {u"A\u030A", u"Å"}})
        for (size_t at; (at = out.find(from)) != std::u16string::npos;) out.replace(at, from.size(), to);
    return out;
}

std::u16string Refuse(std::u16string_view)
{
    throw std::runtime_error("no normalisation");
}

// Whether each term of the query lies in the folded text: the definition of a match.
bool Contains(std::u16string_view foldedText, const SearchQuery& q)
{
    return std::all_of(q.Terms().begin(), q.Terms().end(),
                       [&](const SearchTerm& t) { return foldedText.find(t.text) != std::u16string_view::npos; });
}

// A small deterministic generator.
struct Random {
    uint32_t state;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    size_t Below(size_t n) { return Next() % n; }
};

}  // namespace

TEST(SearchFold, FoldsWidthKanaAndCaseAndComposesKanaMarks)
{
    const struct {
        std::u16string_view text, folded;
    } cases[] = {
        {u"ＵＳＢ　Ｃａｂｌｅ！～", u"usb cable!~"},
        {u"ｶﾞｲﾄﾞ", u"がいど"},
        {u"ガイド", u"がいど"},
        {u"ｧｰｯ｡｢･｣､ｦﾝ", u"ぁーっ。「・」、をん"},
        {u"か\u3099き\u3099は\u309Aほ\u309A", u"がぎぱぽ"},  // decomposed, as a Mac writes file names and texts
        {u"カ\u3099ﾊﾟｳﾞウ\u3099ヴ", u"がぱゔゔゔ"},
        {u"ヽヾゝ\u3099", u"ゝゞゞ"},
        {u"ワ\u3099ﾜﾞわ\u3099ヷヺ", u"ヷヷヷヷヺ"},  // no hiragana form: the katakana stays
        {u"\u3099か\u309Aが\u3099ｱﾞa\uFF9E", u"\u3099か\u309Aが\u3099あ\u3099a\u3099"},  // nothing to compose with
        {u"ÀÉÎÕÜÞ ÿŸ İı ß µ", u"àéîõüþ ÿÿ iı ß µ"},
        {u"ĀĂĆŁŃŒŠŽ", u"āăćłńœšž"},
        {u"ΑΣΩ ΆΈΏ ΟΔΟΣ οδος", u"ασω άέώ οδοσ οδοσ"},
        {u"ЁЖЯ ҐӁ", u"ёжя ґӂ"},
        {u"KÅΩ", u"kåω"},  // Kelvin, Ångström, Ohm signs
        {u"￥１，０００（税込）", u"¥1,000(税込)"},
        {u"漢字ひらがな。🙇 a-z 123", u"漢字ひらがな。🙇 a-z 123"},
        {u"\xD83D", u"\xD83D"},  // a lone surrogate is kept
        // Look-alikes typed for one another: wave dashes, minus signs, the small ke and ka.
        {u"10～20 10〜20 10~20", u"10~20 10~20 10~20"},
        {u"−5 －5 -5", u"-5 -5 -5"},
        {u"3ヶ月 3ヵ月 3か月 3カ月 3ゖ月 3ゕ月", u"3か月 3か月 3か月 3か月 3か月 3か月"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Units(FoldForSearch(c.text)), Units(c.folded)) << Units(c.text);
        std::u16string appended = u"Ｘ", expected = u"Ｘ";
        AppendFoldForSearch(c.text, appended);
        expected += c.folded;
        EXPECT_EQ(Units(appended), Units(expected)) << "appended: " << Units(c.text);
    }
}

TEST(SearchFold, CallsTheNormaliserOnlyForTextsWithOtherCombiningMarks)
{
    const struct {
        std::u16string_view text;
        bool normalised;
        std::u16string_view folded;
    } cases[] = {
        {u"Cafe\u0301 ガ\u3099ｶﾞ", true, u"café が\u3099が"},  // ガ is composed: nothing more to compose
        {u"A\u030Angstro\u0308m", true, u"ångstro\u0308m"},    // the stand-in composes only some
        {u"x\u1AB0", true, u"x\u1AB0"},
        {u"x\u1DC0", true, u"x\u1DC0"},
        {u"x\u20DD", true, u"x\u20DD"},
        {u"x\uFE20", true, u"x\uFE20"},
        {u"か\u3099ﾊﾟ Café ÉTÉ \u02FF\u0370\u1AAF\u1E00\u20CF\uFE30", false,
         u"がぱ café été \u02FF\u0371\u1AAF\u1E00\u20CF\uFE30"},
    };
    for (const auto& c : cases) {
        normalizerCalls = 0;
        EXPECT_EQ(Units(FoldForSearch(c.text, ComposeAccents)), Units(c.folded)) << Units(c.text);
        EXPECT_EQ(normalizerCalls, c.normalised ? 1 : 0) << Units(c.text);
    }
    // Without a normaliser the marks are folded as they are.
    EXPECT_EQ(FoldForSearch(u"Cafe\u0301"), u"cafe\u0301");

    // In the index and the query alike.
    SearchIndex index(ComposeAccents);
    normalizerCalls = 0;
    index.Add(0, u"Café Crème");
    index.Add(0, u"Cafe\u0301 au lait");
    index.Add(0, u"ｶﾞｲﾄﾞ");
    EXPECT_EQ(normalizerCalls, 1);
    EXPECT_EQ(index.Text(1), u"Cafe\u0301 au lait");  // the original, not the normalised form
    std::vector<uint32_t> results;
    index.Find(SearchQuery(u"cafe\u0301", index.Normalizer()), results);
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 1}));

    // A normaliser that fails leaves the index as it was.
    SearchIndex refusing(Refuse);
    refusing.Add(7, u"plain");
    EXPECT_THROW(refusing.Add(8, u"e\u0301"), std::runtime_error);
    EXPECT_THROW(refusing.Add(8, std::u16string(100000, u'e') + u"\u0301"), std::runtime_error);
    ASSERT_EQ(refusing.Size(), 1u);
    refusing.Add(9, u"after");
    EXPECT_EQ(refusing.Text(1), u"after");
    EXPECT_EQ(refusing.Category(1), 9u);
}

TEST(SearchQuery, SplitsAtSpacesFoldsAndDropsEmptyAndContainedTerms)
{
    const struct {
        std::u16string_view box;
        std::vector<std::u16string> terms;
    } cases[] = {
        {u"", {}},
        {u" 　  　", {}},
        {u"挨拶　社外", {u"挨拶", u"社外"}},
        {u"  a　 bc ", {u"bc", u"a"}},  // longest first
        {u"東京 東京都", {u"東京都"}},
        {u"ＵＳＢ usb Usb", {u"usb"}},
        {u"ab b abc xab", {u"abc", u"xab"}},
        {u"ｶﾞｲﾄﾞ ガイド", {u"がいど"}},
    };
    for (const auto& c : cases) {
        const SearchQuery q(c.box);
        EXPECT_EQ(TermsOf(q), c.terms) << Units(c.box);
        EXPECT_EQ(q.Empty(), c.terms.empty()) << Units(c.box);
    }
}

TEST(SearchQuery, NarrowsWhenEveryEarlierTermLiesInsideANewOne)
{
    const struct {
        std::u16string_view previous, next;
        bool narrows;
    } cases[] = {
        {u"", u"abc", true},       {u"ab", u"abc", true},       {u"ab", u"xab", true},  {u"ab", u"ab cd", true},
        {u"ab cd", u"abcd", true}, {u"ab cd", u"cd", false},    {u"abc", u"ab", false}, {u"ab", u"", false},
        {u"か", u"が", false},     {u"か", u"か\u3099", false},  // the mark composes: が is not か followed by more
        {u"ｶ", u"カイ", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchQuery(c.next).Narrows(SearchQuery(c.previous)), c.narrows)
            << Units(c.previous) << " -> " << Units(c.next);
}

TEST(SearchIndex, MatchesEveryTermFoldedAnywhereInTheText)
{
    const std::u16string longTail = std::u16string(70, u'x') + u"ＥＮＤ";
    const struct {
        std::u16string_view query, text;
        bool match;
    } cases[] = {
        {u"ｶﾞｲﾄﾞ", u"ご利用ガイド", true},
        {u"がいど", u"ご利用ガイド", true},
        {u"ガイド", u"ご利用がいど", true},
        {u"ＵＳＢ", u"usb", true},
        {u"usb", u"ＵＳＢメモリ", true},
        {u"が", u"か\u3099", true},
        {u"か\u3099", u"が", true},
        {u"か", u"か\u3099", false},
        {u"が", u"か", false},
        {u"挨拶　社外", u"社外向け挨拶", true},
        {u"社外 京都", u"社外向け挨拶", false},
        {u"東京", u"京都", false},
        {u"ΟΔΟΣ", u"Οδος", true},
        {u"thank YOU", u"Thank you for your message.", true},
        {u"end", longTail, true},
        {u"xend", longTail, true},
        {u"xxend", u"xend", false},
        {u"ひらがな", u"漢字とひらがな", true},  // the text is its own folded form
        {u"", u"anything", true},
    };
    SearchIndex index;
    for (const auto& c : cases) index.Add(0, c.text);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(index.Matches(i, SearchQuery(cases[i].query)), cases[i].match)
            << Units(cases[i].query) << " in " << Units(cases[i].text);
}

TEST(SearchIndex, TiersAMatchByTheFirstWordBeginningALineThenTheWholePhrase)
{
    using T = SearchTier;
    const struct {
        std::u16string_view query, text;
        SearchTier tier;
    } cases[] = {
        // The first word at the start of the text or of a line, blanks before it skipped.
        {u"お世話", u"お世話になっております。", T::LineStart},
        {u"お世話", u"山田です。\r\nお世話になっております。", T::LineStart},
        {u"お世話", u"山田です。\n \t\u3000お世話になっております。", T::LineStart},
        {u"お世話", u"\u3000\u3000お世話になっております。", T::LineStart},
        {u"お世話", u"いつもお世話になっております。", T::Phrase},
        {u"お世話", u"山田です。 お世話に", T::Phrase},  // a blank is no line break
        {u"ｵｾﾜ", u"オセワ", T::LineStart},               // folded: width and kana
        {u"ＴＨＡＮＫ", u"Dear Sir,\r\n  thank you", T::LineStart},
        {u"thank", u"THANK YOU", T::LineStart},
        {u"か\u3099いど", u"ガイド", T::LineStart},
        {u"が", u"\u3000か\u3099いど", T::LineStart},  // a text whose fold composes a mark
        {u"が", u"いか\u3099", T::Phrase},
        // The first word as typed, not the longest: "you" begins no line.
        {u"you thank", u"thank you", T::Scattered},
        {u"thank you", u"thank you", T::LineStart},
        // The whole phrase, its words joined by one space.
        {u"thank you", u"Many thanks: Thank  You", T::Scattered},
        {u"you for", u"Thank you for your message.", T::Phrase},
        {u"you　　for", u"Thank you\u3000for it", T::Phrase},     // U+3000 folds to a space
        {u"for you", u"Thank you for your message.", T::Phrase},  // in "for your"
        {u"your for", u"Thank you for your message.", T::Scattered},
        {u"東京 支店", u"本社は東京、支店は大阪", T::Scattered},
        {u"東京 支店", u"本社は東京 支店は大阪", T::Phrase},
        {u"東京 東京都", u"東京都庁", T::LineStart},
        {u"東京都 東京", u"大東京都 東京", T::Phrase},
        {u"東京 東京都", u"大東京都市", T::Scattered},  // matches, but "東京 東京都" is nowhere
    };
    SearchIndex index;
    for (const auto& c : cases) index.Add(0, c.text);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SearchQuery q(cases[i].query);
        ASSERT_TRUE(index.Matches(i, q)) << Units(cases[i].query) << " in " << Units(cases[i].text);
        EXPECT_EQ(static_cast<int>(index.Tier(i, q)), static_cast<int>(cases[i].tier))
            << Units(cases[i].query) << " in " << Units(cases[i].text);
    }
}

TEST(SearchIndex, FindsWhatAScanOfTheFoldedTextsFindsAndNarrowingAgrees)
{
    // Texts of every kind the index stores: folding to themselves, changing units, composing
    // marks (changing the length); short ones, long ones past many sixteen-byte steps, empty
    // ones, huge ones that take a block of their own, and ones long enough to fill the shared
    // blocks one after another (those that fold to themselves among them); in categories of
    // several sizes.
    const std::u16string_view pieces[] = {
        u"お世話になっております。",
        u"ご利用ガイド",
        u"ｶﾞｲﾄﾞ",
        u"か\u3099いと\u3099",
        u"Thank you ",
        u"ＵＳＢ",
        u"usb ",
        u"東京都",
        u"京都",
        u"社外向け挨拶",
        u"（税込）",
        u"ΟΔΟΣ ",
        u"a",
        u"ab",
        u"",
        u"　",
    };
    Random random{2024};
    std::vector<std::u16string> texts;
    std::vector<uint32_t> categories;
    SearchIndex built;
    for (uint32_t category = 0; category < 12; ++category) {
        const size_t count = category * category * 7 % 53;
        for (size_t k = 0; k < count; ++k) {
            std::u16string text;
            const size_t parts = random.Below(k % 10 == 0 ? 3 : 40);
            for (size_t p = 0; p < parts; ++p) text += pieces[random.Below(std::size(pieces))];
            if (k == 5 && category % 4 == 1) text = std::u16string(70000 + category, u'ア') + u"ｶﾞｲﾄﾞ";
            if (k == 6 && category % 2 == 1)
                text = std::u16string(60000 + category, category % 4 == 1 ? u'あ' : u'カ') + u"京都";
            built.Add(category * 10, text);
            texts.push_back(std::move(text));
            categories.push_back(category * 10);
        }
    }
    built.ShrinkToFit();
    std::u16string_view first = built.Text(0);
    SearchIndex index(std::move(built));
    EXPECT_EQ(built.Size(), 0u);
    EXPECT_EQ(index.Text(0).data(), first.data());  // moved whole, not copied
    // The index still takes snippets after it was trimmed and moved, and so does the moved-from one.
    for (std::u16string_view more : {u"ご利用ガイド", u"", u"Ab"}) {
        index.Add(999, more);
        texts.emplace_back(more);
        categories.push_back(999);
        built.Add(1, more);
    }
    EXPECT_EQ(built.Text(0), u"ご利用ガイド");

    ASSERT_EQ(index.Size(), texts.size());
    std::vector<std::u16string> folded;
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(index.Text(i), texts[i]) << i;
        ASSERT_EQ(index.Category(i), categories[i]) << i;
        folded.push_back(FoldForSearch(texts[i]));
    }

    // Queries typed a unit at a time, as into the search box: each either narrows the one
    // before, or is found afresh.
    const std::u16string_view typed[] = {u"ご利用ｶﾞｲﾄﾞ", u"Thank ＵＳＢ", u"か\u3099い",
                                         u"京都 社外",   u"ab ΟΔ",        u"東京 x"};
    for (std::u16string_view box : typed) {
        SearchQuery previous;
        std::vector<uint32_t> results, narrowed;
        index.Find(previous, results);
        ASSERT_EQ(results.size(), texts.size());
        for (size_t length = 1; length <= box.size(); ++length) {
            const SearchQuery q(box.substr(0, length));
            std::vector<uint32_t> expected;
            for (size_t i = 0; i < folded.size(); ++i)
                if (Contains(folded[i], q)) expected.push_back(static_cast<uint32_t>(i));
            std::vector<uint32_t> found;
            index.Find(q, found);
            ASSERT_EQ(found, expected) << Units(box.substr(0, length));
            if (q.Narrows(previous)) {
                index.Narrow(q, results, narrowed);
                ASSERT_EQ(narrowed, expected) << "narrowed: " << Units(box.substr(0, length));
            }
            results = found;
            previous = q;
        }
    }
}

TEST(SearchIndex, HoldsALibraryInAtMostTwiceTheTextsOwnSize)
{
    // Snippets of 100 to 500 characters as a library holds them: Japanese with English and
    // numbers between, English alone, Japanese alone.
    const std::u16string_view japanese[] = {
        u"お世話になっております。",
        u"株式会社オストレル営業部の山田でございます。",
        u"ご依頼の件につきまして、",
        u"下記のとおりご連絡いたします。",
        u"納期は来週水曜日を予定しております。",
        u"（税込）",
        u"〒一〇〇―〇〇〇五　東京都千代田区丸の内",
    };
    const std::u16string_view english[] = {u"Thank you for your message. ", u"Order No. 2024-0815-0042 ",
                                           u"https://example.com/support ", u"Best regards, "};
    Random random{7};
    SearchIndex index;
    size_t textBytes = 0;
    for (uint32_t i = 0; i < 4000; ++i) {
        const size_t target = 100 + random.Below(401);
        const int mix = i % 5;  // 0: English, 1: Japanese, else both
        std::u16string text;
        while (text.size() < target) {
            const bool english_ = mix == 0 || (mix > 1 && random.Below(4) == 0);
            text += english_ ? english[random.Below(std::size(english))] : japanese[random.Below(std::size(japanese))];
        }
        text.resize(target);
        textBytes += text.size() * sizeof(char16_t);
        index.Add(i / 100, text);
    }
    index.ShrinkToFit();
    const double ratio = static_cast<double>(index.MemoryBytes()) / static_cast<double>(textBytes);
    RecordProperty("memory_ratio", std::to_string(ratio));
    EXPECT_LE(ratio, 2.0);
    EXPECT_GE(ratio, 1.0);
}

TEST(SearchIndex, KeepsNoRoomForTheSearchOfAHugeTextThatFoldsToItself)
{
    // More than a quarter of a block: the text gets a block of its own, and needs nothing else.
    std::u16string hiragana;
    for (size_t i = 0; hiragana.size() < 70000; ++i) hiragana += static_cast<char16_t>(u'ぁ' + i * 7 % 83);
    hiragana += u"おわり";
    SearchIndex index;
    index.Add(0, hiragana);
    const size_t bytes = hiragana.size() * sizeof(char16_t);
    EXPECT_LE(index.MemoryBytes(), bytes * 16 / 10) << bytes;

    // Small texts still go where they went, on either side of it.
    index.Add(1, u"ご利用ガイド");
    index.Add(1, u"ガイドおわり");
    EXPECT_EQ(index.Text(0), hiragana);
    std::vector<uint32_t> results;
    index.Find(SearchQuery(u"オワリ"), results);
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 2}));
    index.Find(SearchQuery(u"ｶﾞｲﾄﾞ"), results);
    EXPECT_EQ(results, (std::vector<uint32_t>{1, 2}));
}

TEST(SearchIndex, HoldsASmallLibraryInLittleMoreThanItsTexts)
{
    // Once trimmed, no block keeps room beyond what it holds, whichever kinds the texts are.
    const std::vector<std::u16string_view> libraries[] = {
        {u"おせわになっております。", u"thank you", u"漢字とひらがな"},  // all fold to themselves
        {u"ご利用ガイド", u"Thank You", u"か\u3099いと\u3099", u"ひらがな"},
        {u"", u""},
    };
    for (const auto& texts : libraries) {
        SearchIndex index;
        size_t bytes = 0;
        for (std::u16string_view t : texts) {
            index.Add(0, t);
            bytes += t.size() * sizeof(char16_t);
        }
        index.ShrinkToFit();
        // The texts, at most as much again for the search, and the tables.
        EXPECT_LE(index.MemoryBytes(), 2 * bytes + 1024) << Units(texts.front());
    }
}
