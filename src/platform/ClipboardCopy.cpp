#include "platform/ClipboardCopy.h"

#include "core/ClipboardRestore.h"
#include "platform/App.h"
#include "platform/Clipboard.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ostrel::win {
namespace {

// The copy of the clipboard, which the caller has opened; the worker's part. givenUp is looked at
// before each format: once the caller no longer waits, the formats left are not read.
ClipboardCopy CopyOpenClipboard(const std::atomic<bool>& givenUp)
{
    if (MarkedNotForMonitors()) return ClipboardCopy(ClipboardCopy::Outcome::NotKept);
    const bool unicodeText = ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
    KeptFormats copy;
    // A copy not handed over (memory ran out, the sizes passed, the caller gone) is wiped too.
    struct WipeUnlessTaken {
        KeptFormats& copy;
        ~WipeUnlessTaken() { Wipe(copy); }
    } wipe{copy};
    KeptClipboardSize size;
    for (UINT format = ::EnumClipboardFormats(0); format; format = ::EnumClipboardFormats(format)) {
        if (givenUp) return ClipboardCopy(ClipboardCopy::Outcome::OverBudget);
        const std::u16string name = FormatName(format);
        if (!KeepsClipboardFormat(format, name, unicodeText) || !size.Reads(format)) continue;
        // The data of a format its owner renders late is made now, in the owner's program.
        HANDLE data = ::GetClipboardData(format);
        const SIZE_T bytes = data ? ::GlobalSize(data) : 0;
        if (bytes == 0) continue;
        if (!size.Add(format, name, bytes)) return ClipboardCopy(ClipboardCopy::Outcome::TooLarge);
        GlobalLockGuard from(data);
        if (!from.get()) continue;
        UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, bytes));
        if (!block) return ClipboardCopy(ClipboardCopy::Outcome::NotKept);
        GlobalLockGuard to(block.get());
        if (!to.get()) return ClipboardCopy(ClipboardCopy::Outcome::NotKept);
        std::memcpy(to.get(), from.get(), bytes);
        copy.emplace_back(format, std::move(block));
    }
    return ClipboardCopy(std::exchange(copy, {}), 0);
}

// One copy on the worker thread, shared by the worker and the caller: whichever lets go of it last
// frees it, and a copy that nobody took is wiped with it.
struct CopyJob {
    std::mutex mutex;
    std::atomic<bool> givenUp{false};  // the caller no longer waits
    std::atomic<bool> opened{false};   // the worker has the clipboard open
    bool finished = false;             // the worker closed the clipboard; copy is its result
    ClipboardCopy copy;
    UniqueHandle done{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

void CopyOnWorker(CopyJob& job) noexcept
{
    ClipboardCopy copy(ClipboardCopy::Outcome::Busy);
    if (OpenClipboardPatiently(nullptr)) {
        job.opened = true;
        {
            OpenClipboardGuard close;
            try {
                copy = CopyOpenClipboard(job.givenUp);
            } catch (...) {
                copy = ClipboardCopy(ClipboardCopy::Outcome::NotKept);  // memory ran out
            }
        }
        // Read once the clipboard is closed: any change from here on is another program's.
        copy = ClipboardCopy(std::move(copy), ::GetClipboardSequenceNumber());
    }
    std::lock_guard lock(job.mutex);
    job.finished = true;
    if (!job.givenUp) job.copy = std::move(copy);  // otherwise wiped here
    ::SetEvent(job.done.get());
}

// Why the user's clipboard will not come back, for whoever wonders.
void TellNotKept(ClipboardCopy::Outcome outcome, DWORD budgetMs = 0) noexcept
{
    const wchar_t* why = nullptr;
    switch (outcome) {
        case ClipboardCopy::Outcome::Copied:
        case ClipboardCopy::Outcome::NotKept:
            return;
        case ClipboardCopy::Outcome::OverBudget:
            Quietly(L"the clipboard copy's report", [&] {
                const std::wstring line =
                    L"Ostrel: the clipboard was not kept: its owner did not give its content "
                    L"within " +
                    std::to_wstring(budgetMs) + L" ms";
                ::OutputDebugStringW(line.c_str());
            });
            return;
        case ClipboardCopy::Outcome::TooLarge:
            why =
                L"Ostrel: the clipboard was not kept: it holds more than 16 MiB, or more than 1 MiB of a "
                L"program's own format";
            break;
        case ClipboardCopy::Outcome::Busy:
            why = L"Ostrel: the clipboard was not kept: another program held it open";
            break;
        case ClipboardCopy::Outcome::Changed:
            why = L"Ostrel: the clipboard was not kept: another program changed it while it was copied";
            break;
    }
    ::OutputDebugStringW(why);
}

}  // namespace

void Wipe(KeptFormats& kept) noexcept
{
    for (auto& [format, block] : kept) {
        if (!block) continue;
        if (GlobalLockGuard lock(block.get()); lock.get()) ::SecureZeroMemory(lock.get(), ::GlobalSize(block.get()));
    }
    kept.clear();
}

std::u16string FormatName(UINT format)
{
    wchar_t name[256]{};
    const int n = ::GetClipboardFormatNameW(format, name, static_cast<int>(std::size(name)));
    return std::u16string(reinterpret_cast<const char16_t*>(name), n > 0 ? n : 0);
}

bool MarkedNotForMonitors()
{
    for (UINT format = ::EnumClipboardFormats(0); format; format = ::EnumClipboardFormats(format))
        if (format >= ostrel::clip::kRegisteredFirst && ostrel::MarksClipboardNotForMonitors(FormatName(format)))
            return true;
    return false;
}

KeptFormats ClipboardCopy::TakeIfUnchanged()
{
    if (outcome_ != Outcome::Copied) return {};
    if (::GetClipboardSequenceNumber() != sequence_) {
        Wipe(formats_);
        outcome_ = Outcome::Changed;
        TellNotKept(outcome_);
        return {};
    }
    return std::exchange(formats_, {});
}

ClipboardCopy CopyClipboardWithin(DWORD budgetMs) noexcept
{
    ClipboardCopy copy(ClipboardCopy::Outcome::NotKept);
    try {
        auto job = std::make_shared<CopyJob>();
        if (!job->done) return copy;
        std::thread([job] { CopyOnWorker(*job); }).detach();
        const bool done = WaitForEventHandlingSentMessages(job->done.get(), budgetMs);
        std::lock_guard lock(job->mutex);
        // Finished just as the wait ended: taken all the same.
        if (done || job->finished)
            copy = std::move(job->copy);
        else {
            job->givenUp = true;
            // Still waiting to open it: another program holds the clipboard, not a slow owner.
            copy = ClipboardCopy(job->opened ? ClipboardCopy::Outcome::OverBudget : ClipboardCopy::Outcome::Busy);
        }
    } catch (...) {
        // No thread or no memory for the job: nothing is kept.
    }
    TellNotKept(copy.outcome(), budgetMs);
    return copy;
}

}  // namespace ostrel::win
