#include "platform/CategoryLoader.h"

#include "core/Error.h"
#include "core/Texts.h"
#include "platform/App.h"
#include "platform/Messages.h"

namespace ostrel::win {

namespace {

std::shared_ptr<const LibraryAccess> SystemAccess()
{
    static const auto system = std::make_shared<const LibraryAccess>();
    return system;
}

}  // namespace

CategoryLoader::CategoryLoader(std::shared_ptr<const LibraryAccess> access)
    : access_(access ? std::move(access) : SystemAccess()), read_([this](uint64_t number, bool) {
          // Under the reader's lock: only the post. window_ is set before the first reading.
          if (!::PostMessageW(window_, WM_CATEGORY_READ, static_cast<WPARAM>(number), 0))
              ReportUnseen(L"announcing a category's reading", ::GetLastError());
      })
{
}

// The readers abandon their threads without waiting; a thread that hangs on the network ends
// when its call returns, with nobody to announce to.
CategoryLoader::~CategoryLoader() = default;

void CategoryLoader::Scan(const std::u16string& own, const std::vector<std::u16string>& shared)
{
    std::vector<std::u16string> paths{own};
    paths.insert(paths.end(), shared.begin(), shared.end());
    // Roots that stay where they were keep their readers (and with them a thread hung on the
    // network, rather than one more each time); any other change of the roots starts afresh.
    bool same = paths.size() == roots_.size();
    for (size_t i = 0; same && i < paths.size(); ++i) same = roots_[i].path == paths[i];
    if (!same) {
        roots_.clear();
        roots_.resize(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) roots_[i].path = paths[i];
    }
    // The template root on this computer is read at once, as ever: a root that is missing or
    // cannot be read gives no categories.
    if (!access_->OnNetwork(own)) {
        roots_[0].categories = ScanCategories(own);
        roots_[0].failure.reset();
        roots_[0].pending = false;
        roots_[0].number = 0;
    } else {
        Launch(0);
    }
    for (size_t i = 1; i < roots_.size(); ++i) Launch(i);
}

void CategoryLoader::Launch(size_t index)
{
    Root& root = roots_[index];
    if (!root.reader) {
        const HWND window = window_;
        root.reader = std::make_unique<ostrel::BackgroundReader<Scanned>>([window, index](uint64_t number, bool) {
            if (!::PostMessageW(window, WM_ROOT_SCANNED, static_cast<WPARAM>(number), static_cast<LPARAM>(index)))
                ReportUnseen(L"announcing a library's scan", ::GetLastError());
        });
    }
    root.number = root.reader->Start([access = access_, path = root.path](const ostrel::ReadingStop& stop) {
        auto scanned = std::make_unique<Scanned>();
        try {
            scanned->categories = access->Scan(path, [&stop] { return stop.Requested(); });
        } catch (const ostrel::Error& e) {
            scanned->failure = e.text();
        }
        return scanned;
    });
    root.pending = root.number != 0;
    if (!root.pending) root.failure = texts::kUnexpected;
}

bool CategoryLoader::ScanArrived(WPARAM number, LPARAM index)
{
    if (index < 0 || static_cast<size_t>(index) >= roots_.size()) return false;
    Root& root = roots_[static_cast<size_t>(index)];
    if (!root.pending || root.number != number) return false;
    std::unique_ptr<Scanned> scanned = root.reader->Take(number);
    root.pending = false;
    if (!scanned) {
        // Failed as a whole (out of memory, say): no categories this time.
        root.categories.clear();
        root.failure = texts::kUnexpected;
        return true;
    }
    root.categories = std::move(scanned->categories);
    root.failure = std::move(scanned->failure);
    return true;
}

std::vector<ostrel::Category> CategoryLoader::Categories() const
{
    std::vector<ostrel::Category> all;
    for (size_t i = 0; i < roots_.size(); ++i) {
        for (const ostrel::Category& c : roots_[i].categories) {
            all.push_back(c);
            if (i > 0) all.back().displayName = ostrel::SharedCategoryDisplayName(roots_[i].path, c.displayName);
        }
    }
    return all;
}

bool CategoryLoader::SharedPending() const
{
    for (size_t i = 1; i < roots_.size(); ++i)
        if (roots_[i].pending) return true;
    return false;
}

std::vector<ostrel::SharedRootFailure> CategoryLoader::Failures() const
{
    std::vector<ostrel::SharedRootFailure> failures;
    for (size_t i = 1; i < roots_.size(); ++i)
        if (!roots_[i].pending && roots_[i].failure) failures.push_back({roots_[i].path, *roots_[i].failure});
    return failures;
}

bool CategoryLoader::StartRead(const std::u16string& folder)
{
    readNumber_ = read_.Start([access = access_, folder](const ostrel::ReadingStop& stop) {
        auto read = std::make_unique<CategorySnippets>();
        read->folder = folder;
        try {
            access->Read(
                folder,
                [&](std::u16string&& text, const std::u16string& name) {
                    if (stop.Requested()) throw ostrel::ReadingStopped{};
                    read->snippets.emplace_back(std::move(text), name);
                },
                [&](size_t count) { read->snippets.reserve(count); });
        } catch (const ostrel::Error& e) {
            // The snippets before the failing file are shown, then its report, as for a folder
            // read at once.
            read->failure = e.text();
        }
        return read;
    });
    return readNumber_ != 0;
}

std::unique_ptr<CategorySnippets> CategoryLoader::ReadArrived(WPARAM number)
{
    if (readNumber_ == 0 || number != readNumber_) return nullptr;
    readNumber_ = 0;
    std::unique_ptr<CategorySnippets> read = read_.Take(number);
    // Failed as a whole (out of memory): an empty list, reported as an unexpected failure.
    if (!read) throw ostrel::Error(texts::kUnexpected);
    return read;
}

}  // namespace ostrel::win
