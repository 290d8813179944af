#include "core/SearchSession.h"

#include "core/Texts.h"

#include <algorithm>
#include <utility>

namespace ostrel {

// Each event works on locals and changes the session only once nothing can throw any more.

SearchView SearchSession::Typed(std::u16string_view boxText)
{
    std::u16string text(boxText);
    SearchView view;
    if (!index_) {
        // Run when the index arrives.
        boxText_ = std::move(text);
        return Complete(view);
    }
    SearchQuery query(text, index_->Normalizer());
    if (query.Empty()) {
        if (showsResults_) view.list = SearchView::List::Category;
        ForgetResults();
    } else if (shownQuery_ && query.Narrows(*shownQuery_) && shownQuery_->Narrows(query)) {
        // The same terms (a space typed, a term repeated): the same results, already on show,
        // unless the words now come in another order, which orders them anew.
        if (!query.SameAs(*shownQuery_)) {
            std::vector<uint32_t> ranked = Rank(*index_, query, found_, heads_);
            ranked_.swap(ranked);
            view.list = SearchView::List::Results;
        }
        shownQuery_ = std::move(query);
    } else {
        // A query that only adds to the one on show looks among what that one found.
        std::vector<uint32_t> found;
        if (shownQuery_ && query.Narrows(*shownQuery_))
            index_->Narrow(query, found_, found);
        else
            index_->Find(query, found);
        std::vector<uint32_t> ranked = Rank(*index_, query, found, heads_);
        found_.swap(found);
        ranked_.swap(ranked);
        shownQuery_ = std::move(query);
        showsResults_ = true;
        view.list = SearchView::List::Results;
    }
    boxText_ = std::move(text);
    return Complete(view);
}

SearchView SearchSession::ReadingStarted()
{
    reading_ = Reading::UnderWay;
    return Complete({});
}

SearchView SearchSession::ReadingFailed()
{
    reading_ = Reading::Failed;
    return Complete({});
}

SearchView SearchSession::IndexArrived(const SearchIndex& index)
{
    SearchView view;
    SearchQuery query(boxText_, index.Normalizer());
    std::vector<uint32_t> found, ranked;
    std::vector<uint64_t> heads(index.Size(), 0);
    if (!query.Empty()) {
        index.Find(query, found);
        ranked = Rank(index, query, found, heads);
        view.list = SearchView::List::Results;
    } else if (showsResults_) {
        // Results of the old index, still on show after a hide: the category comes back.
        view.list = SearchView::List::Category;
    }
    index_ = &index;
    reading_ = Reading::None;
    found_.swap(found);
    ranked_.swap(ranked);
    heads_.swap(heads);
    showsResults_ = !query.Empty();
    if (showsResults_)
        shownQuery_ = std::move(query);
    else
        shownQuery_.reset();
    return Complete(view);
}

SearchView SearchSession::CategoryListed()
{
    boxText_.clear();
    ForgetResults();
    return Complete({});
}

SearchView SearchSession::Hidden()
{
    boxText_.clear();
    shownQuery_.reset();
    return Complete({});
}

SearchView SearchSession::HideFinished()
{
    SearchView view;
    // Results on show with no query in the box are the ones the hide left.
    if (showsResults_ && !shownQuery_) {
        view.list = SearchView::List::Category;
        ForgetResults();
    }
    return Complete(view);
}

std::span<const uint32_t> SearchSession::Shown() const noexcept
{
    if (!showsResults_) return {};
    return ranked_;
}

// Every snippet with a score is judged, as those are few; of the others, in the index's order,
// only as many as it takes to find kResultsShown whose first word begins a line: no later one
// can come before those; and once kResultsShown of the first two tiers are found, only whether a
// later one begins a line. A query that finds most of the library mostly stops early. What begins
// each snippet's lines is read once for each index: most texts are then never read for a tier.
std::vector<uint32_t> SearchSession::Rank(const SearchIndex& index, const SearchQuery& query,
                                          const std::vector<uint32_t>& found, std::vector<uint64_t>& heads) const
{
    struct Scored {
        SearchTier tier;
        double score;
        uint32_t snippet;
    };
    std::vector<Scored> scored;
    std::vector<uint32_t> plain[3];  // the others, by tier
    size_t lineStarts = 0;
    for (const uint32_t i : found) {
        const double score = score_ ? score_(i) : 0;
        const bool judged = score > 0 || lineStarts < kResultsShown;
        if (!judged && !score_) break;
        if (!judged) continue;
        if (heads[i] == 0) heads[i] = index.LineHeads(i);
        // With kResultsShown of the first two tiers at hand, a later snippet without a score comes
        // in only by beginning a line: its phrase is not looked for.
        const bool phrase = score > 0 || plain[0].size() + plain[1].size() < kResultsShown;
        const SearchTier tier = index.Tier(i, query, heads[i], phrase);
        if (tier == SearchTier::LineStart) ++lineStarts;
        if (score > 0)
            scored.push_back({tier, score, i});
        else
            plain[static_cast<size_t>(tier) - 1].push_back(i);
    }
    std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.tier != b.tier) return a.tier < b.tier;
        if (a.score != b.score) return a.score > b.score;
        return a.snippet < b.snippet;
    });
    std::vector<uint32_t> ranked;
    ranked.reserve(std::min(found.size(), kResultsShown));
    auto next = scored.begin();
    for (size_t t = 0; t < 3; ++t) {
        for (; next != scored.end() && static_cast<size_t>(next->tier) == t + 1; ++next)
            if (ranked.size() < kResultsShown) ranked.push_back(next->snippet);
        for (const uint32_t i : plain[t])
            if (ranked.size() < kResultsShown) ranked.push_back(i);
    }
    return ranked;
}

void SearchSession::ForgetResults() noexcept
{
    shownQuery_.reset();
    found_.clear();
    ranked_.clear();
    showsResults_ = false;
}

// The view's results and label from the session as it now is.
SearchView SearchSession::Complete(SearchView view) const
{
    if (view.list == SearchView::List::Results) {
        view.results = Shown();
        view.found = found_.size();
    }
    if (shownQuery_)
        view.label = texts::SearchFound(found_.size(), Shown().size());
    else if (!index_ && reading_ == Reading::UnderWay)
        view.label = texts::kSearchReading;
    else if (!index_ && reading_ == Reading::Failed)
        view.label = texts::kSearchUnavailable;
    return view;
}

}  // namespace ostrel
