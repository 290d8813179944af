// The search as the palette shows it (SearchSession): from each state, made by the events that
// lead to it, what one more event has the list and the label show.
#include "core/SearchSession.h"
#include "core/Texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace ostrel;

namespace {

using List = SearchView::List;

// A normaliser that fails while told to, for a search that throws half-way.
bool normalizerFails = false;
// Hands the text back unchanged, so the folding of width, kana and case that the rows rely on
// comes from the index and the query themselves.
std::u16string Normalize(std::u16string_view text)
{
    if (normalizerFails) throw std::runtime_error("no normalisation");
    return std::u16string(text);
}

// A text's number is its position in the list, and the tables expect these numbers: u"ガイドをお送りします"
// is 1 in kFirst but 2 in kSecond, where another text comes before it.
SearchIndex MakeIndex(const std::vector<std::u16string_view>& texts)
{
    SearchIndex index(Normalize);
    for (std::u16string_view text : texts) index.Add(0, text);
    return index;
}

// The library as first read, and read again with two files added (the numbers move).
const SearchIndex kFirst = MakeIndex({u"おはようございます。", u"ガイドをお送りします", u"ご利用ガイド", u"USB"});
const SearchIndex kSecond = MakeIndex(
    {u"ガイドブック", u"おはようございます。", u"ガイドをお送りします", u"ご利用ガイド", u"USB", u"usb ケーブル"});
// More matches of "usb" than the list shows.
SearchIndex MakeMany()
{
    // Every text matches "usb", so a search finds five more than the list takes, and the ones
    // shown are simply the first numbers.
    std::vector<std::u16string> texts(kResultsShown + 5, u"USB メモ");
    SearchIndex index(Normalize);
    for (const std::u16string& text : texts) index.Add(0, text);
    return index;
}
const SearchIndex kMany = MakeMany();

// One event as data, so that a row can list the way to a state. The text is read for Type alone
// and the index for Arrive alone; an Arrive step needs a non-null index, since Apply dereferences
// it.
struct Step {
    enum Kind { Type, Start, Fail, Arrive, Category, Hide, HideDone } kind;
    // A view, not a copy: the text must outlive the step, as the string literals in the rows do.
    std::u16string_view text = {};
    const SearchIndex* index = nullptr;
};
Step Type(std::u16string_view text)
{
    return {Step::Type, text};
}
const Step kStart{Step::Start}, kFail{Step::Fail}, kCategory{Step::Category}, kHide{Step::Hide},
    kHideDone{Step::HideDone};
// Keeps the address of the index, so it is meant for the indexes above, which last as long as the
// program.
Step Arrive(const SearchIndex& index)
{
    return {Step::Arrive, {}, &index};
}

// Makes the one session call that belongs to the step and returns the view it gives. A new kind of
// step needs its case here, or it falls through to the empty view at the end.
SearchView Apply(SearchSession& session, const Step& step)
{
    switch (step.kind) {
        case Step::Type:
            return session.Typed(step.text);
        case Step::Start:
            return session.ReadingStarted();
        case Step::Fail:
            return session.ReadingFailed();
        case Step::Arrive:
            return session.IndexArrived(*step.index);
        case Step::Category:
            return session.CategoryListed();
        case Step::Hide:
            return session.Hidden();
        case Step::HideDone:
            return session.HideFinished();
    }
    return {};
}

// Copies the span into a vector, because spans have no == to compare them with.
std::vector<uint32_t> Numbers(std::span<const uint32_t> results)
{
    return {results.begin(), results.end()};
}

// Lets a failed comparison print a word for the list instead of a bare enum value.
const char* Name(List list)
{
    switch (list) {
        case List::Unchanged:
            return "unchanged";
        case List::Category:
            return "category";
        case List::Results:
            return "results";
    }
    return "?";
}

// 0, 1, ... n - 1.
std::vector<uint32_t> FirstNumbers(size_t n)
{
    std::vector<uint32_t> numbers(n);
    for (uint32_t i = 0; i < n; ++i) numbers[i] = i;
    return numbers;
}

// Encodes each UTF-16 unit by itself, so that labels print readably in a failure: u"件" (U+4EF6)
// becomes E4 BB B6. It does not join surrogate pairs, which the labels here do not have.
std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const std::u16string kReading = texts::kSearchReading, kUnavailable = texts::kSearchUnavailable;

}  // namespace

TEST(SearchSession, EachEventFromEachStateGivesTheListAndTheLabel)
{
    // The query is hiragana and the texts are katakana; folding makes them meet, in numbers 1 and
    // 2 of kFirst.
    const std::vector<Step> shownGuide = {kStart, Arrive(kFirst), Type(u"がいど")};  // {1, 2} on show
    // Takes the steps by value, so each row extends its own copy and shownGuide stays the same for
    // the next one.
    auto then = [](std::vector<Step> steps, std::initializer_list<Step> more) {
        steps.insert(steps.end(), more);
        return steps;
    };
    // Each row names a state and an event, and its last step is that event. With Unchanged the
    // view carries no results, even while some stay on show, so those rows leave the results empty
    // and check the label: a reading started over {1, 2} gives {} and "2 件".
    const struct {
        const char* state_event;
        std::vector<Step> steps;  // from a new session; the last one's view is checked
        List list;
        std::vector<uint32_t> results;
        std::u16string label;
        // SIZE_MAX marks "not given", as 0 is a real count. Only the row with more matches than
        // the list shows has to set it.
        size_t found = SIZE_MAX;  // when it is not results.size()
    } rows[] = {
        // Before the first index.
        {"nothing read / reading starts", {kStart}, List::Unchanged, {}, kReading},
        {"reading / query typed: it waits", {kStart, Type(u"usb")}, List::Unchanged, {}, kReading},
        {"reading, query waiting / index arrives: it runs",
         {kStart, Type(u"ｕｓｂ"), Arrive(kFirst)},
         List::Results,
         {3},
         u"1 件"},
        {"reading, box empty / index arrives", {kStart, Arrive(kFirst)}, List::Unchanged, {}, u""},
        {"reading / it fails", {kStart, Type(u"usb"), kFail}, List::Unchanged, {}, kUnavailable},
        {"failed / a new reading starts", {kStart, kFail, kStart}, List::Unchanged, {}, kReading},
        {"failed, query waiting / index arrives",
         {kStart, Type(u"usb"), kFail, kStart, Arrive(kFirst)},
         List::Results,
         {3},
         u"1 件"},
        {"reading, query waiting / hidden: the query goes",
         {kStart, Type(u"usb"), kHide, Arrive(kFirst)},
         List::Unchanged,
         {},
         u""},
        // Typing with an index.
        {"category / a new reading starts: the index is searched meanwhile",
         {kStart, Arrive(kFirst), kStart},
         List::Unchanged,
         {},
         u""},
        {"category / query typed", shownGuide, List::Results, {1, 2}, u"2 件"},
        {"results / a term added narrows", then(shownGuide, {Type(u"がいど ご")}), List::Results, {2}, u"1 件"},
        {"results / a space typed: the same terms",
         then(shownGuide, {Type(u"がいど　")}),
         List::Unchanged,
         {},
         u"2 件"},
        {"results / another query", then(shownGuide, {Type(u"USB")}), List::Results, {3}, u"1 件"},
        {"results / one that finds nothing", then(shownGuide, {Type(u"がいどx")}), List::Results, {}, u"0 件"},
        {"results / box emptied", then(shownGuide, {Type(u"")}), List::Category, {}, u""},
        {"results / only spaces left", then(shownGuide, {Type(u" 　")}), List::Category, {}, u""},
        {"category / box emptied again", then(shownGuide, {Type(u""), Type(u"")}), List::Unchanged, {}, u""},
        {"index / many found: the first shown, all counted",
         {Arrive(kMany), Type(u"usb")},
         List::Results,
         FirstNumbers(kResultsShown),
         texts::SearchFound(kResultsShown + 5, kResultsShown),
         kResultsShown + 5},
        // Readings while results are on show.
        {"results / a new reading starts", then(shownGuide, {kStart}), List::Unchanged, {}, u"2 件"},
        {"results, reading / it fails", then(shownGuide, {kStart, kFail}), List::Unchanged, {}, u"2 件"},
        {"category, reading / it fails", {kStart, Arrive(kFirst), kStart, kFail}, List::Unchanged, {}, u""},
        {"results / a new index: found in it afresh",
         then(shownGuide, {kStart, Arrive(kSecond)}),
         List::Results,
         {0, 2, 3},
         u"3 件"},
        {"narrowed results / a new index: nothing narrowed across",
         then(shownGuide, {Type(u"がいど ご"), Arrive(kSecond)}),
         List::Results,
         {3},
         u"1 件"},
        // The box emptied by the palette.
        {"results / hidden: the list waits", then(shownGuide, {kHide}), List::Unchanged, {}, u""},
        {"results hidden / hide over: the category", then(shownGuide, {kHide, kHideDone}), List::Category, {}, u""},
        {"category / hidden, hide over", {Arrive(kFirst), kHide, kHideDone}, List::Unchanged, {}, u""},
        {"results hidden / query typed: found afresh",
         then(shownGuide, {kHide, Type(u"がいど ご")}),
         List::Results,
         {2},
         u"1 件"},
        {"results hidden, query typed / hide over",
         then(shownGuide, {kHide, Type(u"usb"), kHideDone}),
         List::Unchanged,
         {},
         u"1 件"},
        {"results hidden / a new index: the category",
         then(shownGuide, {kHide, Arrive(kSecond)}),
         List::Category,
         {},
         u""},
        {"results / a category listed", then(shownGuide, {kCategory}), List::Unchanged, {}, u""},
        {"category listed / box emptied", then(shownGuide, {kCategory, Type(u"")}), List::Unchanged, {}, u""},
        {"category listed / query typed",
         then(shownGuide, {kCategory, Type(u"がいど ご")}),
         List::Results,
         {2},
         u"1 件"},
    };
    // A new session for each row keeps rows independent. The view is overwritten at every step, so
    // only the last event's view is compared.
    for (const auto& row : rows) {
        SearchSession session;
        SearchView view;
        for (const Step& step : row.steps) view = Apply(session, step);
        const size_t found = row.found == SIZE_MAX ? row.results.size() : row.found;
        EXPECT_EQ(Name(view.list), Name(row.list)) << row.state_event;
        EXPECT_EQ(Numbers(view.results), row.results) << row.state_event;
        // The count comes with a Results list only; otherwise it is 0, even where the label still
        // tells a number.
        EXPECT_EQ(view.found, row.list == List::Results ? found : 0u) << row.state_event;
        EXPECT_EQ(Utf8(view.label), Utf8(row.label)) << row.state_event;
        // After a change the session must hold the same results as the view, none for Category. An
        // Unchanged row is left out because its empty results do not say what the session still
        // holds.
        if (row.list != List::Unchanged) {
            EXPECT_EQ(Numbers(session.Shown()), row.results) << row.state_event;
        }
    }
}

TEST(SearchSession, ASearchThatThrowsLeavesTheQueryOnShowAndItsResults)
{
    // A combining mark has a query normalised, which fails while normalizerFails is set.
    SearchSession session;
    session.IndexArrived(kFirst);
    session.Typed(u"がいど");
    // Set only now, after the index and the first query are in place, so that the failure hits the
    // second query alone.
    normalizerFails = true;
    EXPECT_THROW(session.Typed(u"がいど e\u0301"), std::runtime_error);
    // Reset at once: the flag is shared by all the indexes here, and left set it would make later
    // queries with such a mark throw too, in other tests as well.
    normalizerFails = false;
    EXPECT_EQ(Numbers(session.Shown()), (std::vector<uint32_t>{1, 2}));
    // Starting a reading changes neither query nor results, so its view is a way to read the
    // current label. "2 件" shows that the count still belongs to u"がいど".
    EXPECT_EQ(Utf8(session.ReadingStarted().label), Utf8(u"2 件"));
    // Narrowing from what the query on show found.
    EXPECT_EQ(Numbers(session.Typed(u"がいど ご").results), std::vector<uint32_t>{2});

    // A new index that cannot be searched for the query in the box is not taken.
    session.Typed(u"e\u0301");
    // The query in the box now has a combining mark itself and was typed while normalising worked.
    // Searching the new index for it needs the normaliser again, so the arrival is what throws.
    normalizerFails = true;
    EXPECT_THROW(session.IndexArrived(kSecond), std::runtime_error);
    normalizerFails = false;
    // No text in kFirst has the accented e, hence the 0. Getting a count here, and not the label
    // for an unavailable search, shows that the session still has an index.
    EXPECT_EQ(Utf8(session.ReadingFailed().label), Utf8(u"0 件"));
    // Tells the two indexes apart: the same query finds {0, 2, 3} in kSecond.
    EXPECT_EQ(Numbers(session.Typed(u"がいど").results), (std::vector<uint32_t>{1, 2}));  // the first index's
}

TEST(SearchSession, ListsResultsByTierThenScoreThenLibraryOrder)
{
    const SearchIndex index = MakeIndex({
        u"ご案内: お世話 になっております",  // 0 phrase
        u"お世話になっております",           // 1 line start
        u"お礼\r\n　お世話になります",       // 2 line start, after a blank
        u"にお世話",                         // 3 scattered
        u"いつもお世話 に",                  // 4 phrase
        u"お世話に",                         // 5 line start
    });
    const struct {
        const char* name;
        std::u16string_view query;
        std::vector<double> scores;  // by snippet; none: no score function
        std::vector<uint32_t> results;
    } rows[] = {
        {"no scores: tier, then library order", u"お世話 に", {}, {1, 2, 5, 0, 4, 3}},
        {"all scores 0", u"お世話 に", {0, 0, 0, 0, 0, 0}, {1, 2, 5, 0, 4, 3}},
        {"scores order each tier", u"お世話 に", {0, 1, 0, 9, 2, 3}, {5, 1, 2, 4, 0, 3}},
        {"equal scores: library order", u"お世話 に", {1, 0, 1, 0, 1, 1}, {2, 5, 1, 0, 4, 3}},
        {"no score lifts a snippet out of its tier", u"お世話 に", {100, 0, 0, 50, 0, 0}, {1, 2, 5, 0, 4, 3}},
        {"the first word as typed", u"に お世話", {}, {3, 0, 1, 2, 4, 5}},
    };
    for (const auto& row : rows) {
        SearchSession session;
        if (!row.scores.empty()) session.SetScore([&](uint32_t i) { return row.scores.at(i); });
        session.IndexArrived(index);
        EXPECT_EQ(Numbers(session.Typed(row.query).results), row.results) << row.name;
    }

    // The same words in another order: the same results, ordered anew.
    SearchSession session;
    session.IndexArrived(index);
    session.Typed(u"お世話 に");
    const SearchView reordered = session.Typed(u"に お世話");
    EXPECT_EQ(Name(reordered.list), Name(List::Results));
    EXPECT_EQ(Numbers(reordered.results), (std::vector<uint32_t>{3, 0, 1, 2, 4, 5}));
    EXPECT_EQ(Name(session.Typed(u"に お世話 ").list), Name(List::Unchanged));
}

TEST(SearchSession, ShowsTheBestResultsOfAllFoundAcrossTiers)
{
    // Scattered matches first in the library, line starts after them: the list shows every line
    // start before any other, the used ones first, even the used one found last; the count is of all.
    std::vector<std::u16string> texts;
    for (size_t i = 0; i < kResultsShown; ++i) texts.push_back(u"xx 案内 yy");    // 0..299 phrase
    for (size_t i = 0; i < kResultsShown; ++i) texts.push_back(u"　案内します");  // 300..599 line start
    texts.push_back(u"z 案内");                                                   // 600 phrase, used
    texts.push_back(u"案内状");                                                   // 601 line start, used
    std::vector<std::u16string_view> views(texts.begin(), texts.end());
    const SearchIndex index = MakeIndex(views);
    SearchSession session;
    session.SetScore([](uint32_t i) { return i == 600 ? 5.0 : i == 601 ? 1.0 : 0.0; });
    session.IndexArrived(index);
    const SearchView view = session.Typed(u"案内");
    EXPECT_EQ(view.found, 2 * kResultsShown + 2);
    std::vector<uint32_t> expected = {601};
    for (uint32_t i = 300; i < 300 + kResultsShown - 1; ++i) expected.push_back(i);
    EXPECT_EQ(Numbers(view.results), expected);
    EXPECT_EQ(Utf8(view.label), Utf8(texts::SearchFound(2 * kResultsShown + 2, kResultsShown)));

    // Fewer line starts than the list holds: then the used phrase, then the rest in library order.
    const SearchView narrowed = session.Typed(u"案内 z");
    EXPECT_EQ(Numbers(narrowed.results), std::vector<uint32_t>{600});
    session.SetScore({});
    session.Typed(u"");
    const SearchView unscored = session.Typed(u"案内");
    EXPECT_EQ(unscored.results.front(), 300u);
    EXPECT_EQ(unscored.results.back(), 599u);
}

TEST(SearchSession, APhraseFoundLaterGivesWayToTheFirstOnesButALineStartFoundLaterDoesNot)
{
    // Two words: the whole list's worth of phrases first, one more, a scattered match, then a line
    // start last in the library.
    std::vector<std::u16string> texts;
    for (size_t i = 0; i < kResultsShown; ++i) texts.push_back(u"x 会議 室 y");  // 0..299 phrase
    texts.push_back(u"z 会議 室");                                               // 300 phrase
    texts.push_back(u"室 と 会議");                                              // 301 scattered
    texts.push_back(u"会議 室の予約");                                           // 302 line start
    std::vector<std::u16string_view> views(texts.begin(), texts.end());
    const SearchIndex index = MakeIndex(views);
    SearchSession session;
    session.IndexArrived(index);
    const SearchView view = session.Typed(u"会議 室");
    EXPECT_EQ(view.found, kResultsShown + 3);
    std::vector<uint32_t> expected = {302};
    for (uint32_t i = 0; i < kResultsShown - 1; ++i) expected.push_back(i);
    EXPECT_EQ(Numbers(view.results), expected);
}
