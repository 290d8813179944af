#pragma once
// The whole library as the search reads it, read on a worker thread so that the palette never
// waits for it: every category's display name and every snippet that can be read and decoded.
#include "core/SearchIndex.h"
#include "core/SnippetList.h"
#include "platform/Win.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::win {

// A text in Unicode normalization form C (NormalizeString), for the search's fold; the text as
// it is when the system cannot normalise it (an unpaired surrogate, say).
std::u16string NormalizeNfc(std::u16string_view text);

// The library read for the search. As a source of snippets, number i is the index's snippet i,
// captioned with its category's display name.
struct LibraryIndex final : ostrel::SnippetSource {
    std::vector<std::u16string> categories;  // display names, by category number
    ostrel::SearchIndex snippets{NormalizeNfc};

    std::u16string_view Text(size_t index) const noexcept override { return snippets.Text(index); }
    std::u16string_view Caption(size_t index) const noexcept override { return categories[snippets.Category(index)]; }
};

class LibraryIndexer {
public:
    // Each finished reading is announced by posting message to window, its number in wParam.
    LibraryIndexer(HWND window, UINT message) : window_(window), message_(message) {}
    // A reading under way is abandoned (between two files) and waited for.
    ~LibraryIndexer() = default;
    LibraryIndexer(const LibraryIndexer&) = delete;
    LibraryIndexer& operator=(const LibraryIndexer&) = delete;

    // Starts reading the library under root (ending in "\") anew, abandoning a reading under way,
    // and watches the folder tree from now on.
    void Start(const std::u16string& root);
    // The index of the reading numbered number, once its message has come, handed over once;
    // nothing for a reading that was abandoned since or has been taken.
    std::unique_ptr<LibraryIndex> Take(WPARAM number);
    bool Reading() const { return reading_; }
    // Whether something under the root was added, removed, renamed or written since the last
    // Start; true when the tree cannot be watched (or nothing was started).
    bool Changed() const;

private:
    void Read(std::stop_token stop, std::u16string root, WPARAM number);

    HWND window_;
    UINT message_;
    UniqueChangeNotification watch_;
    std::mutex lock_;
    std::unique_ptr<LibraryIndex> done_;  // the latest finished reading, until taken
    WPARAM doneNumber_ = 0;
    WPARAM started_ = 0;
    std::atomic<bool> reading_{false};
    std::jthread worker_;  // last: it goes first, and stops and joins before the rest goes
};

}  // namespace ostrel::win
