#include "platform/LibraryIndexer.h"

#include "core/Error.h"
#include "platform/App.h"
#include "platform/Library.h"

#include <utility>

namespace ostrel::win {

std::u16string NormalizeNfc(std::u16string_view text)
{
    const int length = static_cast<int>(text.size());
    if (length == 0) return {};
    // Composition never makes a text longer than a few times its length; the system says how
    // much it needs when its guess is short.
    int room = ::NormalizeString(NormalizationC, W(text.data()), length, nullptr, 0);
    for (int attempt = 0; attempt < 3 && room > 0; ++attempt) {
        std::wstring out(static_cast<size_t>(room), L'\0');
        const int written = ::NormalizeString(NormalizationC, W(text.data()), length, out.data(), room);
        if (written > 0) {
            out.resize(static_cast<size_t>(written));
            return FromW(out);
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
        room = -written;
    }
    return std::u16string(text);
}

void LibraryIndexer::Start(const std::u16string& root)
{
    // The abandoned reading ends at its next file; nothing it made is handed over.
    worker_ = {};
    reading_ = true;
    {
        std::lock_guard<std::mutex> held(lock_);
        done_.reset();
    }
    // Watched from before the reading starts, so that a change while it reads is not missed.
    watch_.reset(::FindFirstChangeNotificationW(W(root), TRUE,
                                                FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                                    FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE));
    worker_ = std::jthread([this, root, number = ++started_](std::stop_token stop) { Read(stop, root, number); });
}

bool LibraryIndexer::Changed() const
{
    return !watch_ || ::WaitForSingleObject(watch_.get(), 0) == WAIT_OBJECT_0;
}

std::unique_ptr<LibraryIndex> LibraryIndexer::Take(WPARAM number)
{
    std::lock_guard<std::mutex> held(lock_);
    if (number != doneNumber_) return nullptr;
    return std::move(done_);
}

// On the worker thread. A file that cannot be read or decoded is left out of the search (a click
// on its category reports it); anything else that fails ends the reading with no index, noted in
// the debugger output.
void LibraryIndexer::Read(std::stop_token stop, std::u16string root, WPARAM number)
{
    Quietly(L"reading the library for the search", [&] {
        auto index = std::make_unique<LibraryIndex>();
        for (const ostrel::Category& category : ScanCategories(root)) {
            const auto id = static_cast<uint32_t>(index->categories.size());
            index->categories.push_back(category.displayName);
            for (const std::u16string& name : SnippetFileNames(category.folderPath)) {
                if (stop.stop_requested()) return;
                std::u16string text;
                try {
                    text = ReadSnippetFile(category.folderPath + name);
                } catch (const ostrel::Error&) {
                    continue;
                }
                index->snippets.Add(id, text);
            }
        }
        index->snippets.ShrinkToFit();
        {
            std::lock_guard<std::mutex> held(lock_);
            done_ = std::move(index);
            doneNumber_ = number;
        }
        reading_ = false;
        ::PostMessageW(window_, message_, number, 0);
    });
    // A reading that failed is over too; one abandoned leaves the flag to the next.
    if (!stop.stop_requested()) reading_ = false;
}

}  // namespace ostrel::win
