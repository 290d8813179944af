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
        // The same terms (a space typed, a term repeated): the same results, already on show.
        shownQuery_ = std::move(query);
    } else {
        // A query that only adds to the one on show looks among what that one found.
        std::vector<uint32_t> found;
        if (shownQuery_ && query.Narrows(*shownQuery_))
            index_->Narrow(query, found_, found);
        else
            index_->Find(query, found);
        found_.swap(found);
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
    std::vector<uint32_t> found;
    if (!query.Empty()) {
        index.Find(query, found);
        view.list = SearchView::List::Results;
    } else if (showsResults_) {
        // Results of the old index, still on show after a hide: the category comes back.
        view.list = SearchView::List::Category;
    }
    index_ = &index;
    reading_ = Reading::None;
    found_.swap(found);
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
    return std::span<const uint32_t>(found_).first(std::min(found_.size(), kResultsShown));
}

void SearchSession::ForgetResults() noexcept
{
    shownQuery_.reset();
    found_.clear();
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
