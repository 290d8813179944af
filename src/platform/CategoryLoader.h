#pragma once
// The category pane's reading of the library: the categories of the template root and of each
// shared library, and the snippets of the category to show. What lies on this computer is read
// at once, as it always was; what lies on the network (a share, a mapped drive) is read on a
// worker thread that the palette never waits for, and its result is posted to the palette's
// window: a scan as WM_ROOT_SCANNED, a category's snippets as WM_CATEGORY_READ. A result that
// comes after the palette has moved on is dropped.
#include "core/BackgroundReader.h"
#include "core/Categories.h"
#include "core/SharedLibrary.h"
#include "platform/Library.h"
#include "platform/Win.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::win {

// How the palette reaches the folders of its library: the system's calls, or a test's stand-in
// for a share that answers late or never. Its members are called on worker threads too, and a
// call that hangs keeps the object alive (it is shared) until it returns.
class LibraryAccess {
public:
    virtual ~LibraryAccess() = default;
    // Whether reading under path may wait for the network (IsOnNetwork).
    virtual bool OnNetwork(const std::u16string& path) const { return IsOnNetwork(path); }
    // The categories of a root; throws ostrel::Error with the reason when it cannot be reached
    // (ScanRoot).
    virtual std::vector<ostrel::Category> Scan(const std::u16string& root, const Stopped& stopped) const
    {
        return ScanRoot(root, stopped);
    }
    // The snippets of a category folder, as ReadSnippets hands them over.
    virtual void Read(const std::u16string& folder,
                      const std::function<void(std::u16string&& text, const std::u16string& name)>& add,
                      const std::function<void(size_t count)>& found) const
    {
        ReadSnippets(folder, add, found);
    }
};

// The snippets of a category read in the background: those before a file that failed, and the
// report of that file.
struct CategorySnippets {
    std::u16string folder;
    std::vector<std::pair<std::u16string, std::u16string>> snippets;  // text, file name
    std::optional<std::u16string> failure;
};

class CategoryLoader {
public:
    // access: null for the system's.
    explicit CategoryLoader(std::shared_ptr<const LibraryAccess> access = {});
    ~CategoryLoader();
    CategoryLoader(const CategoryLoader&) = delete;
    CategoryLoader& operator=(const CategoryLoader&) = delete;

    // The window the results are posted to.
    void Attach(HWND window) { window_ = window; }
    const LibraryAccess& Access() const { return *access_; }

    // Scans the template root and the shared roots anew (each ending in "\"): the template root at
    // once when it is on this computer, every other root on a thread of its own. The categories
    // found before stay until a root's new scan has come.
    void Scan(const std::u16string& own, const std::vector<std::u16string>& shared);
    // A scan's message came: true when it was the latest of its root and its categories changed.
    bool ScanArrived(WPARAM number, LPARAM root);
    // The categories known now: the template root's, then each shared root's in order, a shared
    // one's display name naming its root (SharedCategoryDisplayName).
    std::vector<ostrel::Category> Categories() const;
    // Whether the template root's scan, or any shared root's, has not come yet.
    bool OwnPending() const { return !roots_.empty() && roots_[0].pending; }
    bool SharedPending() const;
    // The shared roots whose latest scan failed, and why.
    std::vector<ostrel::SharedRootFailure> Failures() const;

    // Whether a category folder is read in the background (it lies on the network).
    bool ReadsLater(const std::u16string& folder) const { return access_->OnNetwork(folder); }
    // Starts reading a category folder in the background, dropping the one under way; false
    // when no thread could be started.
    bool StartRead(const std::u16string& folder);
    // The reading under way is no longer wanted: its result will be dropped.
    void DropRead() { readNumber_ = 0; }
    // Whether a category's snippets are being read for the list.
    bool ReadPending() const { return readNumber_ != 0; }
    // A read's message came: its snippets when it is the one wanted, else nothing.
    std::unique_ptr<CategorySnippets> ReadArrived(WPARAM number);

private:
    struct Scanned {
        std::vector<ostrel::Category> categories;
        std::optional<std::u16string> failure;
    };
    struct Root {
        std::u16string path;
        bool pending = false;
        uint64_t number = 0;
        std::vector<ostrel::Category> categories;
        std::optional<std::u16string> failure;
        std::unique_ptr<ostrel::BackgroundReader<Scanned>> reader;  // made when first needed
    };
    void Launch(size_t index);

    std::shared_ptr<const LibraryAccess> access_;
    HWND window_ = nullptr;
    std::vector<Root> roots_;  // the template root first
    ostrel::BackgroundReader<CategorySnippets> read_;
    uint64_t readNumber_ = 0;
};

}  // namespace ostrel::win
