// The search: the index finds exactly the snippets whose folded text contains every folded term,
// trimmed or not, with a normaliser or without, for short texts and for texts long enough for a
// block of their own; narrowing agrees with finding afresh; and the fold is stable and, where it
// keeps the length, unit by unit.
#include "FuzzCheck.h"
#include "core/SearchIndex.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// What the first byte of an input asks for: options in its low bits, and above them which long
// snippets to add (few inputs ask for them, since they make a run slow).
enum Option : uint8_t {
    kShrinkBeforeQuerying = 1,
    kShrinkMidway = 2,  // after half the snippets, more added after it
    kNormalize = 4,
};
enum LongTexts : uint8_t {
    kQuarterText = 1,  // a snippet of a quarter of a block, the longest that shares one
    kLongText = 2,     // a snippet of more than a quarter of a block: a block of its own
    kBoth = 3,
};
constexpr unsigned kLongTextsShift = 3;

// A stand-in for NFC, deterministic and pure: composes e or E with U+0301 and a or A with U+0308,
// and expands U+0344 into U+0308 U+0301 (as NFC does), so that a text may grow or shrink.
std::u16string Normalize(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'\u0344') {
            out += u'\u0308';
            c = u'\u0301';
        }
        const char16_t base = out.empty() ? u'\0' : out.back();
        if (c == u'\u0301' && (base == u'e' || base == u'E'))
            out.back() = base == u'e' ? u'é' : u'É';
        else if (c == u'\u0308' && (base == u'a' || base == u'A'))
            out.back() = base == u'a' ? u'ä' : u'Ä';
        else
            out += c;
    }
    return out;
}

// The piece repeated to a text of exactly units units.
std::u16string Repeated(std::u16string_view piece, size_t units)
{
    std::u16string out;
    while (out.size() < units) out += piece;
    out.resize(units);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t options = data[0];
    ++data;
    --size;

    // Lines of text: the first is the query, the others snippets. Each byte is that character,
    // except 0xFF, which makes the two bytes after it one UTF-16 unit (kana, marks, full width).
    std::vector<std::u16string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
        } else if (data[i] == 0xFF && i + 2 < size) {
            lines.back().push_back(static_cast<char16_t>((data[i + 1] << 8) | data[i + 2]));
            i += 2;
        } else {
            lines.back().push_back(data[i]);
        }
    }
    const std::u16string box = lines[0];
    std::vector<std::u16string> snippets(lines.begin() + 1, lines.end());
    // The second query: the first with the first snippet's text typed after it.
    const std::u16string typed = box + (snippets.empty() ? u"x" : snippets[0]);

    // Long texts made of the whole input, among the others after the first snippet.
    std::u16string whole;
    for (const std::u16string& line : lines) whole += line + u'\n';
    const size_t longAt = std::min<size_t>(1, snippets.size());
    const unsigned longTexts = options >> kLongTextsShift;
    if (longTexts == kLongText || longTexts == kBoth)
        snippets.insert(snippets.begin() + longAt, Repeated(whole, 65537));
    if (longTexts == kQuarterText || longTexts == kBoth)
        snippets.insert(snippets.begin() + longAt, Repeated(whole, 65536));

    const ostrel::SearchNormalizer normalize = (options & kNormalize) ? Normalize : nullptr;
    ostrel::SearchIndex index(normalize);
    std::vector<std::u16string> folded;
    for (size_t i = 0; i < snippets.size(); ++i) {
        const std::u16string& text = snippets[i];
        index.Add(static_cast<uint32_t>(i / 3), text);
        if ((options & kShrinkMidway) && i == snippets.size() / 2) index.ShrinkToFit();
        folded.push_back(ostrel::FoldForSearch(text, normalize));
    }
    for (const std::u16string& text : lines) {
        const std::u16string plain = ostrel::FoldForSearch(text);
        FUZZ_CHECK(ostrel::FoldForSearch(plain) == plain);
        if (plain.size() == text.size())
            for (size_t k = 0; k < plain.size(); ++k) FUZZ_CHECK(plain[k] == ostrel::search_detail::FoldUnit(text[k]));
    }
    if (options & kShrinkBeforeQuerying) index.ShrinkToFit();
    FUZZ_CHECK(index.Size() == snippets.size());
    for (size_t i = 0; i < index.Size(); ++i) {
        FUZZ_CHECK(index.Text(i) == snippets[i]);
        FUZZ_CHECK(index.Category(i) == i / 3);
    }

    // Queries as typed into the box: prefixes of the second query, the first among them, each
    // checked against a plain scan of the folded texts.
    std::vector<size_t> lengths{box.size()};
    for (size_t k = 0; k <= 6; ++k) lengths.push_back(typed.size() * k / 6);
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    const auto boxAt = static_cast<size_t>(std::find(lengths.begin(), lengths.end(), box.size()) - lengths.begin());
    std::vector<ostrel::SearchQuery> queries;
    std::vector<std::vector<uint32_t>> results;
    for (size_t length : lengths) {
        const ostrel::SearchQuery q(std::u16string_view(typed).substr(0, length), normalize);
        std::vector<uint32_t> expected, found;
        for (size_t i = 0; i < folded.size(); ++i)
            if (std::all_of(q.Terms().begin(), q.Terms().end(), [&](const ostrel::SearchTerm& t) {
                    return folded[i].find(t.text) != std::u16string::npos;
                }))
                expected.push_back(static_cast<uint32_t>(i));
        index.Find(q, found);
        FUZZ_CHECK(found == expected);
        for (size_t i = 0; i < index.Size(); ++i)
            FUZZ_CHECK(index.Matches(i, q) == std::binary_search(found.begin(), found.end(), i));

        // Narrowing, when this query narrows them, the results of the empty query (everything), of
        // the query line's and of the query before.
        for (size_t p : {size_t{0}, boxAt, queries.size() - 1}) {
            if (p >= queries.size() || !q.Narrows(queries[p])) continue;
            std::vector<uint32_t> narrowed;
            index.Narrow(q, results[p], narrowed);
            FUZZ_CHECK(narrowed == found);
        }
        queries.push_back(q);
        results.push_back(std::move(found));
    }
    return 0;
}
