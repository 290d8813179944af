#include "platform/ClipboardKeeper.h"

#include "platform/App.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardCopy.h"

#include <utility>

namespace ostrel::win {
namespace {

enum : UINT_PTR { kSettleTimer = 1, kTakeBoundTimer = 2 };

const WindowClass kKeeperClass{.name = L"OstrelClipboardKeeper"};

}  // namespace

ClipboardKeeper::ClipboardKeeper(DWORD settleMs, DWORD takeBoundMs) : settleMs_(settleMs), takeBoundMs_(takeBoundMs)
{
    RegisterWindowClass(kKeeperClass);
    if (!Create(0, kKeeperClass.name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr))
        ReportUnseen(L"the clipboard keeper's window", ::GetLastError());
}

ClipboardKeeper::~ClipboardKeeper()
{
    // The window goes while the object is whole: a text still offered is rendered first (and
    // WM_RENDERALLFORMATS, which the system sends to an owner that goes, finds nothing left).
    RenderNow();
    ForgetKept();
    Destroy();
}

bool ClipboardKeeper::Offer(const std::u16string& text, bool keptFromHistory, HWND target)
{
    if (!Hwnd()) {
        SetClipboardText(text, keptFromHistory);
        return false;
    }
    UniqueGlobal block = TextBlock(text);
    // The previous insert's copy is carried over while the clipboard still holds that insert's
    // text. Otherwise the user's content is copied first, on a thread that opens the clipboard
    // itself and that this one waits for only so long; the keeper's state is left as it is.
    bool carry = restore_.Keeping() && StillOurs();
    ClipboardCopy copy = carry ? ClipboardCopy() : CopyClipboardWithin();
    // Opened next: a clipboard another program holds over the retry (the copy's thread too, still
    // waiting for a late owner) fails this insert and leaves the previous one's keeping as it was,
    // to give the user's content back in its time.
    OpenClipboardOrThrow(Hwnd());
    OpenClipboardGuard close;
    // The keeping ends here either way (its timers with it); a clipboard that changed since the
    // copy, or since the carry was decided, is not kept.
    carry = carry && restore_.Keeping() && StillOurs();
    ::KillTimer(Hwnd(), kSettleTimer);
    ::KillTimer(Hwnd(), kTakeBoundTimer);
    restore_ = {};
    if (!carry) {
        ForgetKept();
        kept_ = copy.TakeIfUnchanged();
    }
    // Emptying the clipboard sends WM_DESTROYCLIPBOARD to its owner, this window too when it
    // owns it: with the clipboard open here, it ignores that.
    if (kept_.empty()) {
        offered_ = false;
        PutTextBlock(std::move(block), keptFromHistory);
        sequence_ = ::GetClipboardSequenceNumber();
        return false;
    }
    EmptyOpenClipboard();
    // Data null: the text is offered, and its data made when a program asks for it.
    ::SetClipboardData(CF_UNICODETEXT, nullptr);
    if (keptFromHistory) PutKeptFromHistory();
    text_ = text;
    offered_ = ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
    // A system that took no delayed data gets the text itself; nothing is kept then.
    if (!offered_) {
        PutTextBlock(std::move(block), keptFromHistory);
        ForgetKept();
        sequence_ = ::GetClipboardSequenceNumber();
        return false;
    }
    sequence_ = ::GetClipboardSequenceNumber();
    DWORD process = 0;
    if (target) ::GetWindowThreadProcessId(target, &process);
    targetProcess_ = process;
    restore_.Offered();
    return true;
}

void ClipboardKeeper::PasteKeysSending()
{
    HandleSentMessages();
    Carry(restore_.PasteKeysSent());
}

void ClipboardKeeper::InsertEnded(InsertNotice notice)
{
    Carry(restore_.InsertEnded(notice));
}

std::u16string ClipboardKeeper::KeptText() const
{
    for (const auto& [format, block] : kept_)
        if (format == CF_UNICODETEXT && block) return TextOfBlock(block.get());
    return {};
}

void ClipboardKeeper::ForgetKept() noexcept
{
    Wipe(kept_);
}

bool ClipboardKeeper::StillOurs() const
{
    return ::GetClipboardOwner() == Hwnd() && ::GetClipboardSequenceNumber() == sequence_;
}

void ClipboardKeeper::RenderOpen()
{
    if (!offered_) return;
    UniqueGlobal block = TryTextBlock(text_);
    if (!block || !::SetClipboardData(CF_UNICODETEXT, block.get())) return;
    block.release();  // the clipboard owns it now
    offered_ = false;
    text_.clear();
    sequence_ = ::GetClipboardSequenceNumber();
}

void ClipboardKeeper::RenderNow()
{
    // A clipboard that cannot be opened keeps the text offered: it is rendered when asked for.
    if (!offered_ || !OpenClipboardPatiently(Hwnd())) return;
    OpenClipboardGuard close;
    if (::GetClipboardOwner() == Hwnd()) RenderOpen();
}

bool ClipboardKeeper::PutBack()
{
    if (!OpenClipboardPatiently(Hwnd())) return false;
    OpenClipboardGuard close;
    // Changed between the settle's end and the opening: left alone too.
    if (!StillOurs() || !::EmptyClipboard()) return false;
    for (auto& [format, block] : kept_)
        if (::SetClipboardData(format, block.get())) block.release();  // the clipboard owns it now
    // The content went into the history when it was copied: it does not go in again.
    PutKeptFromHistory();
    sequence_ = ::GetClipboardSequenceNumber();
    return true;
}

void ClipboardKeeper::Carry(RestoreStep step)
{
    switch (step) {
        case RestoreStep::None:
            return;
        case RestoreStep::AwaitTake:
            if (!::SetTimer(Hwnd(), kTakeBoundTimer, takeBoundMs_, nullptr))
                ReportUnseen(L"the clipboard keeper's timer for the paste", ::GetLastError());
            return;
        case RestoreStep::Settle:
            ::KillTimer(Hwnd(), kTakeBoundTimer);
            if (!::SetTimer(Hwnd(), kSettleTimer, settleMs_, nullptr))
                ReportUnseen(L"the clipboard keeper's timer for the settle", ::GetLastError());
            return;
        // What became of the user's content, for whoever wonders why it is (not) back.
        case RestoreStep::RenderAndDrop:
            RenderNow();
            ::OutputDebugStringW(L"Ostrel: the clipboard was not given back: the text stays on it");
            break;
        case RestoreStep::Drop:
            ::OutputDebugStringW(
                L"Ostrel: the clipboard was not given back: it changed, or another program read the text first");
            break;
        case RestoreStep::PutBack:
            ::OutputDebugStringW(PutBack() ? L"Ostrel: the clipboard was given back"
                                           : L"Ostrel: the clipboard was not given back: it changed");
            break;
    }
    ::KillTimer(Hwnd(), kSettleTimer);
    ::KillTimer(Hwnd(), kTakeBoundTimer);
    ForgetKept();
}

LRESULT ClipboardKeeper::HandleMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
        case WM_RENDERFORMAT: {
            // The program asking holds the clipboard open; its window says whose paste this is.
            if (wp != CF_UNICODETEXT || !offered_) return 0;
            RenderOpen();
            DWORD asking = 0;
            if (HWND open = ::GetOpenClipboardWindow()) ::GetWindowThreadProcessId(open, &asking);
            Carry(restore_.Rendered(asking != 0 && asking == targetProcess_));
            return 0;
        }
        case WM_RENDERALLFORMATS:
            // The window goes with the text still offered: it stays on the clipboard.
            if (offered_ && ::OpenClipboard(Hwnd())) {
                OpenClipboardGuard close;
                if (::GetClipboardOwner() == Hwnd()) RenderOpen();
            }
            return 0;
        case WM_DESTROYCLIPBOARD:
            // Emptied by this object itself (an offer or the content put back), or by another
            // program: then the text offered is no longer on the clipboard, nor is the copy wanted.
            if (::GetOpenClipboardWindow() == Hwnd()) return 0;
            offered_ = false;
            text_.clear();
            Carry(restore_.ClipboardTaken());
            return 0;
        case WM_TIMER:
            ::KillTimer(Hwnd(), wp);  // each runs once
            if (wp == kSettleTimer) Carry(restore_.SettleOver(StillOurs()));
            if (wp == kTakeBoundTimer) Carry(restore_.TakeBoundOver());
            return 0;
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace ostrel::win
