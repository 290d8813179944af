#pragma once
// The search as the palette shows it: what is in the box, what it found in the library's index,
// and what the list and the label beside the box are to show. The palette tells the session what
// happened (a text typed, a reading of the library started, failed or done, the box emptied) and
// shows the view each event gives back.
//
// The list shows either the category (the palette's own snippets, as before the search) or
// results: snippets of the index by their numbers, at most kResultsShown of them. The label says
// how many were found, that the library is being read, or that it cannot be searched.
//
// Results are listed by how well they match (SearchTier: the first word beginning a line, then
// the whole phrase, then the rest), within a tier by the user's score of each snippet (higher
// first), then in the index's order. The list shows the best kResultsShown of all found.
#include "core/SearchIndex.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The results put in the list: the first screenfuls, with the count of all of them beside the
// box. Measuring an item costs a text layout; a query that matches most of a large library would
// otherwise hold the keyboard while thousands are measured.
inline constexpr size_t kResultsShown = 300;

// What the palette is to show after an event.
struct SearchView {
    enum class List {
        Unchanged,  // the list stays as it is
        Category,   // the category's snippets again
        Results,    // the snippets of the index numbered in results
    };
    List list = List::Unchanged;
    // With List::Results: the numbers into the index of the best results, best first (at most
    // kResultsShown), valid until the next event; and how many were found in all.
    std::span<const uint32_t> results;
    size_t found = 0;
    // Beside the box, whatever the list does.
    std::u16string label;
};

// How much the user uses a snippet of the index, by its number: 0 for one never used.
using SearchScore = std::function<double(uint32_t snippet)>;

// The events in; a view out. An event that throws (out of memory, the normaliser failing) leaves
// the session as it was: the query on show and its results stay.
class SearchSession {
public:
    // The box's committed text changed. Before any index has arrived it waits for one.
    SearchView Typed(std::u16string_view boxText);

    // A reading of the library started, failed, or arrived. Until the first index arrives the
    // label says the library is being read (or, once a reading failed, that it cannot be
    // searched); later readings search the previous index meanwhile, and one that fails leaves
    // the search on it. index stays the caller's and must live until the next index arrives: the
    // session searches it and the list shows its snippets. Results are found in it afresh;
    // nothing found in another index is narrowed.
    SearchView ReadingStarted();
    SearchView ReadingFailed();
    SearchView IndexArrived(const SearchIndex& index);

    // The palette emptied the box and listed a category itself (a category click, a reload).
    SearchView CategoryListed();
    // The palette hid and emptied the box. The list keeps what it shows until HideFinished, once
    // the step that hid the palette is over: then results still on show give way to the category.
    SearchView Hidden();
    SearchView HideFinished();

    // The results the list is to show (the best kResultsShown found); empty while it shows the
    // category.
    std::span<const uint32_t> Shown() const noexcept;

    // The scores the results are listed by from the next search on (none: all 0). It is called
    // for each snippet found, with the index that found it still alive.
    void SetScore(SearchScore score) { score_ = std::move(score); }

private:
    enum class Reading { None, UnderWay, Failed };

    SearchView Complete(SearchView view) const;
    // The best kResultsShown of found (results of query in index, in the index's order); heads
    // keeps index's LineHeads as they are read, 0 where not yet.
    std::vector<uint32_t> Rank(const SearchIndex& index, const SearchQuery& query, const std::vector<uint32_t>& found,
                               std::vector<uint64_t>& heads) const;
    void ForgetResults() noexcept;

    const SearchIndex* index_ = nullptr;
    Reading reading_ = Reading::None;
    std::u16string boxText_;
    // The query whose results the list shows, set while the box holds it; what a longer query
    // narrows.
    std::optional<SearchQuery> shownQuery_;
    std::vector<uint32_t> found_;   // in the index's order, what a longer query narrows
    std::vector<uint32_t> ranked_;  // the best of found_, best first: what the list shows
    SearchScore score_;
    std::vector<uint64_t> heads_;  // of index_, by snippet
    // The list shows found_: also for a moment after Hidden, with shownQuery_ gone.
    bool showsResults_ = false;
};

}  // namespace ostrel
