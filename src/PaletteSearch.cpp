#include "PaletteSearch.h"

#include "core/AsciiCase.h"
#include "platform/App.h"
#include "platform/Messages.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace ostrel {

namespace {
// The results put in the list after the first screenful between two looks at whether a key or a
// click waits, and the timer that goes on with them once those are handled.
constexpr size_t kResultsChunk = 30;
constexpr UINT_PTR kMoreResultsTimer = 2;

// Whether a key or a click waits in this thread's queue.
bool InputWaits()
{
    return HIWORD(::GetQueueStatus(QS_KEY | QS_MOUSEBUTTON)) != 0;
}

// A listing ends on every way out: what was added before a failure is on show when it is reported.
class Listing {
public:
    explicit Listing(SearchList& list) : list_(list) {}
    ~Listing() { list_.End(); }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

private:
    SearchList& list_;
};

}  // namespace

void SnippetListListing::Begin(const SnippetSource& source, size_t count)
{
    fill_.emplace(view_, source);
    fill_->Reserve(count);
}

void SnippetListListing::Resume()
{
    fill_.emplace(view_);
}

PaletteSearch::PaletteSearch(SearchList& list, win::SearchBox& box, const SnippetList& category)
    : list_(list), box_(box), category_(category)
{
}

PaletteSearch::~PaletteSearch() = default;

void PaletteSearch::Attach(HWND window, std::u16string root, std::u16string cacheFolder)
{
    window_ = window;
    root_ = std::move(root);
    indexer_ = std::make_unique<win::LibraryIndexer>(window, win::WM_LIBRARY_READ, win::SearchFileReader{},
                                                     win::WM_SHARED_LIBRARY_READ, std::move(cacheFolder));
}

void PaletteSearch::SetSharedRoots(std::vector<std::u16string> roots)
{
    sharedRoots_ = roots;
    if (indexer_) indexer_->SetSharedRoots(std::move(roots));
}

void PaletteSearch::Detach() noexcept
{
    indexer_.reset();
    if (window_) ::KillTimer(window_, kMoreResultsTimer);
    more_ = false;
}

void PaletteSearch::StartReading()
{
    if (!indexer_) return;
    bool started = false;
    win::Quietly(L"starting to read the library for the search", [&] { started = indexer_->Start(root_); });
    Show(started ? session_.ReadingStarted() : session_.ReadingFailed());
}

void PaletteSearch::RequestReading()
{
    if (!::PostMessageW(window_, win::WM_START_READING, 0, 0))
        win::ReportUnseen(L"asking for the library's reading", ::GetLastError());
}

void PaletteSearch::Shown()
{
    if (indexer_ && !indexer_->Reading() && indexer_->Changed()) StartReading();
}

void PaletteSearch::Hidden()
{
    // The next show starts with an empty box and the category as it was. The list is filled
    // again once the step that hid the palette is over: an insert sends its keys first.
    box_.Clear();
    more_ = false;
    Show(session_.Hidden());
    if (!::PostMessageW(window_, win::WM_SEARCH_ENDED, 0, 0))
        win::ReportUnseen(L"ending the search after a hide", ::GetLastError());
}

// The box's committed text changed.
void PaletteSearch::Typed()
{
    UpdateScores();
    Show(session_.Typed(box_.Text()));
}

void PaletteSearch::RankBy(const win::UsageStore* usage)
{
    usage_ = usage;
    scoresOf_ = nullptr;
    session_.SetScore([this](uint32_t snippet) { return snippet < scores_.size() ? scores_[snippet] : 0.0; });
}

void PaletteSearch::UpdateScores()
{
    if (!usage_ || !index_ || (scoresOf_ == index_.get() && scoresAt_ == usage_->Changes())) return;
    scores_ = ScoresOf(*index_);
    scoresOf_ = index_.get();
    scoresAt_ = usage_->Changes();
}

// A snippet's use is recorded under its library's root (the template root or a shared one) by its
// path below it: the category folder's part below the root, then its file name.
std::vector<double> PaletteSearch::ScoresOf(const win::LibraryIndex& index) const
{
    std::vector<double> scores;
    if (!usage_ || usage_->Table().Size() == 0) return scores;
    const UsageDay today = usage_->Today();
    std::vector<std::u16string_view> roots{root_};
    roots.insert(roots.end(), sharedRoots_.begin(), sharedRoots_.end());
    std::unordered_map<std::u16string, double> used;
    for (const UsageEntry& e : usage_->Table().Entries())
        used.emplace(UsageTable::Key(e.root, e.relative), UsageScoreAt(e.score, e.last, today));
    scores.assign(index.snippets.Size(), 0.0);
    std::u16string relative;
    for (size_t i = 0; i < scores.size(); ++i) {
        const std::u16string_view folder = index.folders[index.snippets.Category(i)];
        for (const std::u16string_view root : roots) {
            if (folder.size() < root.size() || !EqualsIgnoringAsciiCase(folder.substr(0, root.size()), root)) continue;
            relative.assign(folder.substr(root.size())).append(index.names[i]);
            const auto it = used.find(UsageTable::Key(root, relative));
            if (it != used.end()) scores[i] = it->second;
            break;
        }
    }
    return scores;
}

// A category put in the list ends a search on show: the box is emptied.
void PaletteSearch::CategoryListed()
{
    box_.Clear();
    Show(session_.CategoryListed());
}

bool PaletteSearch::HandleMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
        case win::WM_LIBRARY_READ:
            // Only the latest reading is announced; one that failed while none newer runs is over:
            // the search goes on with the index it has, and the next reload or a show after a
            // change tries again.
            // The user's own snippets first; with shared libraries, the whole library follows.
            if (lp) {
                if (LibraryRead(indexer_ ? indexer_->Take(wp) : nullptr)) indexer_->StartWithShared();
            } else if (indexer_ && !indexer_->Reading()) {
                ::OutputDebugStringW(L"Ostrel: the library could not be read for the search");
                Show(session_.ReadingFailed());
            }
            return true;
        case win::WM_SHARED_LIBRARY_READ:
            if (lp) LibraryRead(indexer_ ? indexer_->TakeWithShared(wp) : nullptr);
            return true;
        case win::WM_START_READING:
            StartReading();
            return true;
        case win::WM_SEARCH_ENDED:
            // The palette was hidden: results still on show give way to the category.
            Show(session_.HideFinished());
            return true;
        case WM_TIMER:
            if (wp != kMoreResultsTimer) return false;
            ListMoreResults();
            return true;
    }
    return false;
}

// A reading has finished: the search goes on with it, and a query typed meanwhile runs now.
// Whether there was an index to take.
bool PaletteSearch::LibraryRead(std::unique_ptr<win::LibraryIndex> index)
{
    if (!index) return false;
    // The new index's scores, before the query in the box is searched in it.
    if (usage_) {
        scores_ = ScoresOf(*index);
        scoresOf_ = index.get();
        scoresAt_ = usage_->Changes();
    }
    // An index that cannot be searched for the query in the box is not taken: the search stays
    // on the one before.
    SearchView view;
    try {
        view = session_.IndexArrived(index->snippets);
    } catch (...) {
        Show(session_.ReadingFailed());
        throw;
    }
    // The list may show what the old index found: that stays until the list has been refilled
    // below, and the old index with it.
    const std::unique_ptr<win::LibraryIndex> old = std::exchange(index_, std::move(index));
    try {
        Show(view);
    } catch (...) {
        list_.Clear();
        throw;
    }
    return true;
}

// What the session says the label and the list show. Of results, the first screenful goes into
// the list at once, the rest while no key or click waits (ListResults).
void PaletteSearch::Show(const SearchView& view)
{
    box_.SetLabel(view.label);
    switch (view.list) {
        case SearchView::List::Unchanged:
            return;
        case SearchView::List::Category:
            ShowCategoryAgain();
            return;
        case SearchView::List::Results:
            break;
    }
    more_ = false;
    listed_ = 0;
    const Listing listing(list_);
    list_.Begin(*index_, view.results.size());
    for (; listed_ < view.results.size() && !list_.Screenful(); ++listed_) list_.Add(view.results[listed_]);
    ListResults(view.results);
}

// The list shows the category as it was before the search, from the snippets kept of it, at the
// heights kept of them.
void PaletteSearch::ShowCategoryAgain()
{
    more_ = false;
    const Listing listing(list_);
    list_.Begin(category_, category_.Size());
    for (size_t i = 0; i < category_.Size(); ++i) list_.Add(i);
}

// Goes on putting results into the listing under way a chunk at a time until all are in or a key
// or a click waits. Those are handled first: the timer, whose message comes after theirs, goes on
// with the rest (ListMoreResults), unless a new query or a hide has dropped them by then.
void PaletteSearch::ListResults(std::span<const uint32_t> results)
{
    while (listed_ < results.size() && !InputWaits()) {
        const size_t end = std::min(results.size(), listed_ + kResultsChunk);
        for (; listed_ < end; ++listed_) list_.Add(results[listed_]);
    }
    more_ = listed_ < results.size();
    if (more_ && !::SetTimer(window_, kMoreResultsTimer, USER_TIMER_MINIMUM, nullptr))
        win::ReportUnseen(L"the timer of the search's listing", ::GetLastError());
}

void PaletteSearch::ListMoreResults()
{
    ::KillTimer(window_, kMoreResultsTimer);
    if (!more_ || list_.Count() != listed_) {
        more_ = false;
        return;
    }
    if (InputWaits()) {
        if (!::SetTimer(window_, kMoreResultsTimer, USER_TIMER_MINIMUM, nullptr))
            win::ReportUnseen(L"the timer of the search's listing", ::GetLastError());
        return;
    }
    const Listing listing(list_);
    list_.Resume();
    ListResults(session_.Shown());
}

}  // namespace ostrel
