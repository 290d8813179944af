#pragma once
// The user's clipboard copied to be given back after an insert (ClipboardKeeper): the formats
// ClipboardRestore keeps, within ClipboardKeep's sizes, read on a thread of its own.
//
// Reading a format can make the system ask the clipboard's owner to render it, and wait for it
// (a large range of an office program, a remote desktop's clipboard: up to about 30 seconds a
// format). No wait can cut that short, so the copy is made on a worker thread, which opens the
// clipboard itself, and the caller waits for it at most a budget; past it, nothing is kept, and the
// worker finishes on its own, closes the clipboard and wipes what it copied.
#include "core/ClipboardKeep.h"
#include "platform/Win.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::win {

// Each kept format's number and its block.
using KeptFormats = std::vector<std::pair<UINT, UniqueGlobal>>;

// Each block still owned zeroed, then freed: a copy may hold a password.
void Wipe(KeptFormats& kept) noexcept;

// The registered name of a format; empty for a standard one.
std::u16string FormatName(UINT format);

// Whether the clipboard, which the caller has opened, is marked as not for clipboard monitors.
bool MarkedNotForMonitors();

// A copy of the clipboard's kept formats, or why it holds none. Each block is wiped when the copy
// lets it go.
class ClipboardCopy {
public:
    enum class Outcome {
        Copied,      // the kept formats (none when the clipboard held none of them)
        NotKept,     // marked as not for clipboard monitors, or memory ran out
        TooLarge,    // over ClipboardKeep's sizes
        OverBudget,  // the owner took longer than the caller waited
        Busy,        // another program held the clipboard open over the retry or the wait
        Changed,     // another program changed the clipboard after the copy
    };

    explicit ClipboardCopy(Outcome outcome = Outcome::NotKept) : outcome_(outcome) {}
    ClipboardCopy(KeptFormats formats, DWORD sequence)
        : formats_(std::move(formats)), sequence_(sequence), outcome_(Outcome::Copied)
    {
    }
    // The same copy, at the clipboard's sequence number once it was made and the clipboard closed.
    ClipboardCopy(ClipboardCopy&& copy, DWORD sequence) noexcept : ClipboardCopy(std::move(copy))
    {
        sequence_ = sequence;
    }
    ClipboardCopy(ClipboardCopy&& other) noexcept
        : formats_(std::exchange(other.formats_, {})), sequence_(other.sequence_), outcome_(other.outcome_)
    {
    }
    ClipboardCopy& operator=(ClipboardCopy&& other) noexcept
    {
        if (this != &other) {
            Wipe(formats_);
            formats_ = std::exchange(other.formats_, {});
            sequence_ = other.sequence_;
            outcome_ = other.outcome_;
        }
        return *this;
    }
    ~ClipboardCopy() { Wipe(formats_); }

    Outcome outcome() const { return outcome_; }
    const KeptFormats& formats() const { return formats_; }

    // The formats handed over, when the clipboard, which the caller has opened, is still what was
    // copied; otherwise (another program changed it since) none, the copy wiped, and the outcome
    // Changed. The copy holds none after it.
    KeptFormats TakeIfUnchanged();

private:
    KeptFormats formats_;
    DWORD sequence_ = 0;
    Outcome outcome_;
};

// A copy of every format of the clipboard that ClipboardRestore keeps, each read with
// GetClipboardData (which makes the owner render one it renders late); data the system cannot give,
// or that is no global block, is left out. Nothing is kept of a clipboard marked as not for
// monitors (looked at before any format is read: a format its owner renders late would be made for
// nothing), of one over ClipboardKeep's sizes, or when memory runs out: the part copied is wiped.
// Made on a thread of its own that opens the clipboard itself (without a window: it only reads,
// trying a busy one again for about a second) and closes it when done; the caller waits for it at
// most budgetMs, handling the messages sent to its thread meanwhile (a program's request for the
// data of a clipboard this thread owns is one). Past the budget: nothing (OverBudget, or Busy
// while the clipboard could not be opened yet), the worker left to finish on its own and to wipe
// its copy; it may hold the clipboard open a while yet. Why a copy over the sizes, over the budget
// or of a busy clipboard holds nothing is told on the debugger output. Never throws.
ClipboardCopy CopyClipboardWithin(DWORD budgetMs = kClipboardCopyBudgetMs) noexcept;

}  // namespace ostrel::win
