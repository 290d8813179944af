#pragma once
// Unit PaletteSearch: the palette's search over the whole library. It owns the library's reading
// for the search (on a worker thread), the index that reading gives, the session that decides
// what each event shows, and the listing of the results, which yields to the user's input. The
// palette tells it what happened; it shows what the session decides in the list and beside the box.
//
// Orderings the palette relies on, and what checks each:
// - A reload posts the start of the reading (RequestReading) before it reads the category itself:
//   the reading then does not slow the reload down (the benchmark's figure 1 times the reloads),
//   and a message box of the reload does not keep it from starting, as the box's loop takes the
//   message (Palette.AReloadWhoseFirstCategoryReportsAnErrorStillReadsTheLibraryForTheSearch).
// - A hide empties the box at once but the list gives the category back only once the step that
//   hid the palette is over (a posted message): an insert's keys go out before the list is
//   refilled (PaletteSearchAlone, and the end-to-end search scenario's insert).
// - The results past the first screenful are listed a chunk at a time while no key or click
//   waits, and the rest on a timer once those are handled
//   (PaletteSearch.AKeyThatWaitsIsHandledAfterTheFirstScreenfulOfResultsAndBeforeTheRest).
#include "core/SearchSession.h"
#include "core/SnippetList.h"
#include "platform/LibraryIndexer.h"
#include "platform/SearchBox.h"
#include "platform/SnippetListView.h"
#include "platform/UsageStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ostrel {

// Where the search lists the snippets it shows: the palette's snippet list, or a test's stand-in.
// A listing is a fill from empty (Begin) or more of the one on show (Resume), items added one at a
// time, and End, which shows them once.
class SearchList {
public:
    virtual ~SearchList() = default;
    // Empties the list for items of source, with room for count of them.
    virtual void Begin(const SnippetSource& source, size_t count) = 0;
    virtual void Resume() = 0;
    virtual void Add(size_t snippet) = 0;
    // Whether the items this listing added reach the bottom of the list.
    virtual bool Screenful() const = 0;
    virtual void End() noexcept = 0;
    virtual size_t Count() const = 0;
    // Shows nothing, and forgets what it showed.
    virtual void Clear() = 0;
};

// The snippet list of the palette as the search lists in it.
class SnippetListListing final : public SearchList {
public:
    explicit SnippetListListing(win::SnippetListView& view) : view_(view) {}
    void Begin(const SnippetSource& source, size_t count) override;
    void Resume() override;
    void Add(size_t snippet) override { fill_->Add(snippet); }
    bool Screenful() const override { return fill_->Screenful(); }
    void End() noexcept override { fill_.reset(); }
    size_t Count() const override { return static_cast<size_t>(view_.Count()); }
    void Clear() override { view_.Clear(); }

private:
    win::SnippetListView& view_;
    std::optional<win::SnippetListView::Fill> fill_;
};

class PaletteSearch {
public:
    // category: the snippets of the category on show, what the list shows while the box is empty.
    PaletteSearch(SearchList& list, win::SearchBox& box, const SnippetList& category);
    ~PaletteSearch();
    PaletteSearch(const PaletteSearch&) = delete;
    PaletteSearch& operator=(const PaletteSearch&) = delete;

    // The window the reading announces itself to and the listing's timer runs on, which passes
    // their messages to HandleMessage; root: the library, ending in "\"; cacheFolder: where the
    // reading keeps what it read for the next start (the user's folder), empty for nowhere.
    void Attach(HWND window, std::u16string root, std::u16string cacheFolder = {});
    // The shared libraries searched after the template root (each ending in "\"), from the next
    // reading on; set after Attach.
    void SetSharedRoots(std::vector<std::u16string> roots);
    // A reading under way is abandoned, not waited for; it announces nothing from now on.
    void Detach() noexcept;
    // Whether the library is being read (each of its files is open for a moment then).
    bool Reading() const { return indexer_ && indexer_->Reading(); }
    // Abandons the reading and waits for it at most timeoutMs: whether it has ended.
    bool StopReading(DWORD timeoutMs) { return !indexer_ || indexer_->Stop(timeoutMs); }

    // The events of the palette.
    void StartReading();    // the library read anew now (start-up, a file gone from a result)
    void RequestReading();  // ... once the messages before it are handled (a reload)
    void Shown();           // read again when something in the library changed since
    void Hidden();
    void Typed();
    void CategoryListed();  // the box emptied: the palette lists a category itself

    // Results of a tier are ordered by the uses usage records of each snippet under the root
    // (null: none); it must outlive the search.
    void RankBy(const win::UsageStore* usage);

    // The messages of the window given to Attach; true for the search's own.
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

private:
    bool LibraryRead(std::unique_ptr<win::LibraryIndex> index);
    void Show(const SearchView& view);
    void ShowCategoryAgain();
    void ListResults(std::span<const uint32_t> results);
    void ListMoreResults();
    // The scores of index's snippets, by number, from the usage as it is now.
    std::vector<double> ScoresOf(const win::LibraryIndex& index) const;
    // Makes scores_ those of index_ and the usage as it is now, where they are not.
    void UpdateScores();

    SearchList& list_;
    win::SearchBox& box_;
    const SnippetList& category_;
    HWND window_ = nullptr;
    std::u16string root_;
    std::vector<std::u16string> sharedRoots_;  // searched after root_, usage counted under each
    std::unique_ptr<win::LibraryIndexer> indexer_;
    std::unique_ptr<win::LibraryIndex> index_;
    SearchSession session_;
    const win::UsageStore* usage_ = nullptr;
    // The score of each snippet of scoresOf_ (an index), as usage_ was at its count scoresAt_.
    std::vector<double> scores_;
    const win::LibraryIndex* scoresOf_ = nullptr;
    uint64_t scoresAt_ = 0;
    // listed_ of the session's results are in the list; while more_, the rest are still to come.
    size_t listed_ = 0;
    bool more_ = false;
};

}  // namespace ostrel
