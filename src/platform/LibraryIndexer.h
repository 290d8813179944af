#pragma once
// The whole library as the search reads it, read on a worker thread so that the palette never
// waits for it: every category's display name and every snippet that can be read and decoded.
#include "core/BackgroundReader.h"
#include "core/SearchIndex.h"
#include "core/SnippetList.h"
#include "platform/Win.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel::win {

// A text in Unicode normalization form C (NormalizeString), for the search's fold; the text as
// it is when the system cannot normalise it (an unpaired surrogate, say).
std::u16string NormalizeNfc(std::u16string_view text);

// The library read for the search. As a source of snippets, number i is the index's snippet i,
// captioned with its category's display name; its file is its category folder's file names[i].
struct LibraryIndex final : ostrel::SnippetSource {
    std::vector<std::u16string> categories;  // display names, by category number
    std::vector<std::u16string> folders;     // the category folders, ending in "\", by number
    ostrel::SearchIndex snippets{NormalizeNfc};
    ostrel::NameList names;  // the file name of each snippet, by snippet number

    std::u16string_view Text(size_t index) const noexcept override { return snippets.Text(index); }
    std::u16string_view Caption(size_t index) const noexcept override { return categories[snippets.Category(index)]; }
    std::u16string FilePath(size_t index) const override
    {
        return folders[snippets.Category(index)] + std::u16string(names[index]);
    }
};

// How the reading reads one snippet file (ReadSnippetForSearch; tests give their own). It throws
// for a file that is left out, ostrel::ReadingStopped when stop is requested meanwhile.
using SearchFileReader = std::function<std::u16string(const std::u16string& path, const ostrel::ReadingStop& stop)>;

// Reads the whole library under root for the search, looking at stop between two entries of a
// folder and between two chunks of a file. Each file that cannot be read, decoded or added is
// left out, and so is every file that is not on this computer (a cloud placeholder) or over
// ostrel::kSearchFileLimit. Throws ostrel::ReadingStopped when stopped.
//
// With a cacheFolder (ending in "\"), the root's index cache there (platform/IndexCacheFile.h)
// gives the texts of the files that have not changed since the last reading, which are then not
// read; the cache is written anew when anything differs. The index is the same either way.
std::unique_ptr<LibraryIndex> ReadLibraryForSearch(const std::u16string& root, const SearchFileReader& read,
                                                   const ostrel::ReadingStop& stop,
                                                   const std::u16string& cacheFolder = {});

class LibraryIndexer {
public:
    // Each reading that ends is announced by posting message to window: its number in wParam,
    // lParam 1 when it has an index to take, 0 when it failed as a whole. cacheFolder: where the
    // readings keep their index caches (ReadLibraryForSearch); empty for none.
    LibraryIndexer(HWND window, UINT message, SearchFileReader read = {}, UINT sharedMessage = 0,
                   std::u16string cacheFolder = {});
    // Abandons a reading under way without waiting for it.
    ~LibraryIndexer() = default;
    LibraryIndexer(const LibraryIndexer&) = delete;
    LibraryIndexer& operator=(const LibraryIndexer&) = delete;

    // Starts reading the library under root (ending in "\") anew, abandoning a reading under way
    // without waiting for it, and watches the folder tree from now on. False when no reading could
    // be started.
    bool Start(const std::u16string& root);
    // The shared libraries read after the template root (each ending in "\"), their categories
    // named after them. With any, each index the template root's reading gives is followed by one
    // of the whole library, shared ones included (StartWithShared): the search over the user's own
    // snippets never waits for a share.
    void SetSharedRoots(std::vector<std::u16string> roots) { shared_ = std::move(roots); }
    // Starts reading the template root and the shared libraries for one index, announced with
    // sharedMessage (as message is); false when there are no shared libraries or no reading could
    // be started. Each Start abandons it.
    bool StartWithShared();
    std::unique_ptr<LibraryIndex> TakeWithShared(WPARAM number)
    {
        return number == sharedNumber_ ? withShared_.Take(number) : nullptr;
    }
    // The index of the reading numbered number, once its message has come, handed over once;
    // nothing for a reading that was abandoned since or has been taken.
    std::unique_ptr<LibraryIndex> Take(WPARAM number) { return reader_.Take(number); }
    bool Reading() const { return reader_.Reading() || (sharedNumber_ != 0 && withShared_.Reading()); }
    // Whether a show should read the library again: something under the root was added, removed,
    // renamed or written since the last Start; when the tree cannot be watched, a minute since.
    bool Changed() const;
    // Abandons the reading and waits at most timeoutMs for its threads; whether they have ended.
    bool Stop(DWORD timeoutMs)
    {
        const bool shared = withShared_.Stop(std::chrono::milliseconds(timeoutMs));
        return reader_.Stop(std::chrono::milliseconds(timeoutMs)) && shared;
    }

private:
    // The change notification of the root, made on the reading's thread for a root on the
    // network (where making it may wait for the network).
    struct Watch {
        std::mutex lock;
        UniqueChangeNotification handle;
    };

    std::u16string cacheFolder_;
    SearchFileReader read_;
    std::shared_ptr<Watch> watch_ = std::make_shared<Watch>();
    ULONGLONG lastStart_ = 0;
    std::u16string root_;
    std::vector<std::u16string> shared_;
    uint64_t sharedNumber_ = 0;
    ostrel::BackgroundReader<LibraryIndex> reader_;
    ostrel::BackgroundReader<LibraryIndex> withShared_;
};

}  // namespace ostrel::win
