#include "platform/ClipboardKeeper.h"

#include "core/AsciiCase.h"
#include "platform/App.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardCopy.h"
#include "platform/Input.h"
#include "platform/Messages.h"

#include <tlhelp32.h>

#include <iterator>
#include <utility>

namespace ostrel::win {
namespace {

enum : UINT_PTR { kSettleTimer = 1, kTakeBoundTimer = 2, kIdleBoundTimer = 3 };

const WindowClass kKeeperClass{.name = L"OstrelClipboardKeeper"};

DWORD ProcessOf(HWND window)
{
    DWORD process = 0;
    if (window) ::GetWindowThreadProcessId(window, &process);
    return process;
}

// When a process started; 0 where it cannot be opened or asked.
ULONGLONG StartOf(DWORD process)
{
    const UniqueHandle handle(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!handle || !::GetProcessTimes(handle.get(), &created, &exited, &kernel, &user)) return 0;
    return (ULONGLONG(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// The processes whose request for the text is target's paste (ostrel::TargetProcesses): its
// windows' and those they started, from the system's list of processes now.
std::vector<DWORD> ProcessesOf(const PasteTarget& target, HWND coreWindow)
{
    std::vector<ostrel::ProcessEntry> list;
    std::vector<std::pair<DWORD, std::u16string>> names;
    if (const UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)); snapshot) {
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof(entry);
        for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
             more = ::Process32NextW(snapshot.get(), &entry)) {
            list.push_back({entry.th32ProcessID, entry.th32ParentProcessID});
            names.emplace_back(entry.th32ProcessID, reinterpret_cast<const char16_t*>(entry.szExeFile));
        }
    }
    const auto nameOf = [&](DWORD id) {
        for (const auto& [process, name] : names)
            if (process == id) return std::u16string_view(name);
        return std::u16string_view();
    };
    std::vector<ostrel::SeedProcess> seeds;
    for (HWND window : {target.root, target.focus, coreWindow})
        if (const DWORD id = ProcessOf(window)) seeds.push_back({id, ostrel::ChildProcessesCountFor(nameOf(id))});
    // A child's start is compared with its parent's, each process opened once.
    std::vector<std::pair<DWORD, ULONGLONG>> starts;
    const auto startOf = [&](DWORD id) {
        for (const auto& [process, start] : starts)
            if (process == id) return start;
        return starts.emplace_back(id, StartOf(id)).second;
    };
    const auto startedAfter = [&](std::uint32_t child, std::uint32_t parent) {
        const ULONGLONG childStart = startOf(child), parentStart = startOf(parent);
        return childStart != 0 && parentStart != 0 && childStart >= parentStart;
    };
    const std::vector<std::uint32_t> found = ostrel::TargetProcesses(seeds, list, startedAfter);
    return std::vector<DWORD>(found.begin(), found.end());
}

// SendMessageCallbackW's data: the keeper's window (a window's handle has 32 significant bits)
// and the number of the ask, so that a late answer to an earlier ask is told apart.
static_assert(sizeof(ULONG_PTR) == 8, "a 64-bit program: the data holds a window's handle and a number");
ULONG_PTR AskData(HWND keeper, std::uint32_t asked)
{
    return (ULONG_PTR(::HandleToULong(keeper)) << 32) | asked;
}

// The target's thread answered the WM_NULL: it is back in its message loop. The answer comes on
// the keeper's thread, which is told while its window is still the keeper's.
void CALLBACK TargetAnswered(HWND, UINT, ULONG_PTR data, LRESULT)
{
    HWND keeper = static_cast<HWND>(::ULongToHandle(static_cast<ULONG>(data >> 32)));
    if (::GetWindowThreadProcessId(keeper, nullptr) != ::GetCurrentThreadId() ||
        ClassOf(keeper) != reinterpret_cast<const char16_t*>(kKeeperClass.name))
        return;
    ::SendMessageW(keeper, WM_KEEPER_TARGET_ANSWERED, static_cast<WPARAM>(data & 0xFFFFFFFF), 0);
}

// The milliseconds from now until the tick end; 0 once it has passed.
DWORD MsUntil(ULONGLONG end)
{
    const ULONGLONG now = ::GetTickCount64();
    return now < end ? static_cast<DWORD>(end - now) : 0;
}

}  // namespace

ClipboardKeeper::ClipboardKeeper(DWORD settleMs, DWORD takeBoundMs, bool keepsContent)
    : settleMs_(settleMs), takeBoundMs_(takeBoundMs), keepsContent_(keepsContent)
{
    RegisterWindowClass(kKeeperClass);
    if (!Create(0, kKeeperClass.name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr))
        ReportUnseen(L"the clipboard keeper's window", ::GetLastError());
}

ClipboardKeeper::~ClipboardKeeper()
{
    // The window goes while the object is whole (and WM_RENDERALLFORMATS, which the system sends
    // to an owner that goes, finds nothing left).
    Finish();
    Destroy();
}

void ClipboardKeeper::Finish() noexcept
{
    if (!Hwnd()) return;
    Carry(restore_.Closing());
    if (restore_.AwaitingIdle()) {
        WaitHandlingSentMessages(kRestoreIdleBoundAtEndMs, [this] { return !restore_.AwaitingIdle(); });
        Carry(restore_.IdleBoundOver());
    }
    // An offer of a {{cursor}} template's own, or one the settle's end left (the copy gone).
    RenderNow();
    ForgetKept();
}

bool ClipboardKeeper::Offer(const std::u16string& text, SnippetMarks marks, const PasteTarget& target, bool forCaret)
{
    take_ = TextTake::NotOffered;
    keysOut_ = false;
    if (!Hwnd()) {
        SetClipboardText(text, marks);
        return false;
    }
    UniqueGlobal block = TextBlock(text);
    // Worked out before the clipboard is opened, which stays open briefly: a program that reads
    // each change would find it still held.
    const HWND coreWindow = CoreWindowOf(target.root);
    std::vector<DWORD> processes = keepsContent_ || forCaret ? ProcessesOf(target, coreWindow) : std::vector<DWORD>();
    // The previous insert's copy is carried over while the clipboard still holds that insert's
    // text. Otherwise the user's content is copied first, on a thread that opens the clipboard
    // itself and that this one waits for only so long; the keeper's state is left as it is.
    bool carry = restore_.Keeping() && StillOurs();
    ClipboardCopy copy = carry || !keepsContent_ ? ClipboardCopy() : CopyClipboardWithin();
    // Opened next: a clipboard another program holds over the retry (the copy's thread too, still
    // waiting for a late owner) fails this insert and leaves the previous one's keeping as it was,
    // to give the user's content back in its time.
    OpenClipboardOrThrow(Hwnd());
    OpenClipboardGuard close;
    // The keeping ends here either way (its timers with it); a clipboard that changed since the
    // copy, or since the carry was decided, is not kept.
    carry = carry && restore_.Keeping() && StillOurs();
    for (UINT_PTR timer : {kSettleTimer, kTakeBoundTimer, kIdleBoundTimer}) ::KillTimer(Hwnd(), timer);
    restore_ = {};
    if (!carry) {
        ForgetKept();
        if (keepsContent_) kept_ = copy.TakeIfUnchanged();
    }
    // Emptying the clipboard sends WM_DESTROYCLIPBOARD to its owner, this window too when it
    // owns it: with the clipboard open here, it ignores that.
    if (kept_.empty() && !forCaret) {
        offered_ = false;
        PutTextBlock(std::move(block), marks);
        sequence_ = ::GetClipboardSequenceNumber();
        return false;
    }
    EmptyOpenClipboard();
    // Data null: the text is offered, and its data made when a program asks for it.
    ::SetClipboardData(CF_UNICODETEXT, nullptr);
    PutSnippetMarks(marks);
    text_ = text;
    offered_ = ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
    // A system that took no delayed data gets the text itself; nothing is kept then.
    if (!offered_) {
        PutTextBlock(std::move(block), marks);
        ForgetKept();
        sequence_ = ::GetClipboardSequenceNumber();
        return false;
    }
    sequence_ = ::GetClipboardSequenceNumber();
    targetProcesses_ = std::move(processes);
    readsWithoutWindow_ = target.readsWithoutWindow;
    // The thread that pastes: a UWP app's core window's, else the focused control's.
    answering_ = coreWindow ? coreWindow : target.focus && ::IsWindow(target.focus) ? target.focus : target.root;
    take_ = TextTake::NotYet;
    if (!kept_.empty()) restore_.Offered();
    return true;
}

void ClipboardKeeper::PasteKeysSending()
{
    HandleSentMessages();
    keysOut_ = true;
    keysAt_ = ::GetTickCount64();
    Carry(restore_.PasteKeysSent());
}

CaretWait ClipboardKeeper::WaitForPasteTaken(DWORD boundMs)
{
    WaitHandlingSentMessages(MsUntil(keysAt_ + boundMs), [this] { return take_ != TextTake::NotYet; });
    const CaretWait wait = CaretWaitFor(take_);
    if (wait != CaretWait::NotTaken)
        WaitHandlingSentMessages(
            MsUntil((wait == CaretWait::TakenAfterKeys ? takenAt_ : keysAt_) + CaretSettleMs(wait)));
    return wait;
}

void ClipboardKeeper::InsertEnded(InsertNotice notice)
{
    // An offer without a copy, for a {{cursor}} template, whose text waits for the user: there
    // for real from now on, as with a copy.
    if (notice != InsertNotice::None && !restore_.Keeping()) RenderNow();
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

bool ClipboardKeeper::AskTargetsThread()
{
    // Answered only once the thread takes messages again: after the paste that took the text,
    // and after whatever else it was given to do since.
    asked_ = asked_ == 0xFFFFFFFF ? 1 : asked_ + 1;
    return answering_ && ::SendMessageCallbackW(answering_, WM_NULL, 0, 0, TargetAnswered, AskData(Hwnd(), asked_));
}

Asker ClipboardKeeper::AskerNow() const
{
    HWND open = ::GetOpenClipboardWindow();
    if (!open) return Asker::NoWindow;
    const DWORD asking = ProcessOf(open);
    for (DWORD process : targetProcesses_)
        if (asking == process) return Asker::TargetProcess;
    return Asker::Other;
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
        case RestoreStep::AwaitIdle:
            // The bound first: a thread of this program answers at once. A window gone or a thread
            // that cannot be asked gives no answer either.
            if (!::SetTimer(Hwnd(), kIdleBoundTimer, kRestoreIdleBoundMs, nullptr))
                ReportUnseen(L"the clipboard keeper's timer for the target's answer", ::GetLastError());
            if (!AskTargetsThread()) Carry(restore_.IdleBoundOver());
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
        case RestoreStep::Unanswered:
            ::OutputDebugStringW(
                L"Ostrel: the clipboard was not given back: the window did not answer after its paste");
            break;
        case RestoreStep::PutBack:
            ::OutputDebugStringW(PutBack() ? L"Ostrel: the clipboard was given back"
                                           : L"Ostrel: the clipboard was not given back: it changed");
            break;
    }
    for (UINT_PTR timer : {kSettleTimer, kTakeBoundTimer, kIdleBoundTimer}) ::KillTimer(Hwnd(), timer);
    ForgetKept();
}

LRESULT ClipboardKeeper::HandleMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
        case WM_RENDERFORMAT: {
            // The program asking holds the clipboard open; its window says whose paste this is.
            if (wp != CF_UNICODETEXT || !offered_) return 0;
            RenderOpen();
            const bool byTarget = CountsAsTargetsPaste(AskerNow(), readsWithoutWindow_);
            if (take_ == TextTake::NotYet) {
                take_ = !keysOut_ ? TextTake::BeforeKeys : byTarget ? TextTake::ByTarget : TextTake::ByAnother;
                takenAt_ = ::GetTickCount64();
            }
            Carry(restore_.Rendered(byTarget));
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
            if (take_ == TextTake::NotYet) take_ = TextTake::Replaced;
            Carry(restore_.ClipboardTaken());
            return 0;
        case WM_KEEPER_TARGET_ANSWERED:
            if (static_cast<std::uint32_t>(wp) == asked_) Carry(restore_.TargetIdle());
            return 0;
        case WM_TIMER:
            ::KillTimer(Hwnd(), wp);  // each runs once
            if (wp == kSettleTimer) Carry(restore_.SettleOver(StillOurs()));
            if (wp == kTakeBoundTimer) Carry(restore_.TakeBoundOver());
            if (wp == kIdleBoundTimer) Carry(restore_.IdleBoundOver());
            return 0;
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace ostrel::win
