#pragma once
// Giving the user's clipboard back after an insert with the keys, free of any platform call: which
// of the clipboard's formats can be kept, how long the clipboard settles before it is given back,
// whose request for the text is the target's paste, what the snippet carries beside it, when a
// {{cursor}} template's Left presses go, and, event by event, whether what was kept goes back or
// is let go. The platform layer keeps the formats, offers the snippet by delayed rendering and
// carries out the steps.
//
// The order is the point: the snippet is offered without its data, and the kept content goes back
// only once the target itself asked for the text, the clipboard then rested unchanged and the
// target's thread answered a message (its paste is over). A
// remote-desktop or virtual-machine window fetches the clipboard late, when its far side pastes;
// giving the content back on a timer alone could hand the far side the user's previous clipboard
// (a password, perhaps) in place of the snippet.
#include "core/KeyInsert.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace ostrel {

// Clipboard format numbers as Windows gives them.
namespace clip {
inline constexpr std::uint32_t kText = 1, kBitmap = 2, kMetafilePict = 3, kSylk = 4, kDif = 5, kTiff = 6, kOemText = 7,
                               kDib = 8, kPalette = 9, kPenData = 10, kRiff = 11, kWave = 12, kUnicodeText = 13,
                               kEnhMetafile = 14, kHdrop = 15, kLocale = 16, kDibV5 = 17, kOwnerDisplay = 0x80,
                               kDspText = 0x81, kDspBitmap = 0x82, kDspMetafilePict = 0x83, kDspEnhMetafile = 0x8E,
                               kPrivateFirst = 0x200, kPrivateLast = 0x2FF, kGdiObjFirst = 0x300, kGdiObjLast = 0x3FF,
                               kRegisteredFirst = 0xC000, kRegisteredLast = 0xFFFF;
}  // namespace clip

// Whether a format on the clipboard is kept to be given back: the standard formats whose data is
// a global block of their own (text, device-independent images, file lists, sound, locale), and
// the registered ones (registeredName: the name the format was registered under). Left out:
// ANSI and OEM text beside the Unicode text (the system makes them from it); handles of GDI and
// metafiles (CF_BITMAP, CF_PALETTE, CF_METAFILEPICT, CF_ENHMETAFILE); the owner's display formats
// and the private and GDI ranges, which mean something only to the program that put them there;
// OLE's "Ole Private Data" and "DataObject", which point at the data object of that program; and
// the two clipboard-history formats, which the content gets back with 0.
bool KeepsClipboardFormat(std::uint32_t format, std::u16string_view registeredName, bool unicodeTextPresent);

// Whether a registered format marks the whole clipboard as not for clipboard monitors
// ("ExcludeClipboardContentFromMonitorProcessing", the older "Clipboard Viewer Ignore"): password
// managers put it beside a password. Such a clipboard is not kept: a copy would outlive the
// owner's own clearing of it, and putting it back would publish it again under this program's name.
bool MarksClipboardNotForMonitors(std::u16string_view registeredName);

// The settle after the target took the text, in milliseconds, from RestoreDelay of [Insert] as the
// settings file gives it: 100 to 5000, a value outside brought to the nearer end.
inline constexpr std::int32_t kRestoreDelayDefaultMs = 300, kRestoreDelayLeastMs = 100, kRestoreDelayMostMs = 5000;
std::int32_t RestoreDelayMs(std::int32_t setting);

// How long after the paste's keys the target has to take the text; later, the snippet stays.
inline constexpr std::int32_t kRestoreTakeBoundMs = 5000;
// How long after the settle the target's thread has to answer a message (it is back in its message
// loop, its paste handled); later, the snippet stays. At the program's end the wait is shorter.
inline constexpr std::int32_t kRestoreIdleBoundMs = 2000, kRestoreIdleBoundAtEndMs = 1000;

// What a snippet's text carries beside it on the clipboard.
struct SnippetMarks {
    // "CanIncludeInClipboardHistory" and "CanUploadToCloudClipboard" with 0: kept out of the
    // clipboard history (Win+V) and the cloud clipboard.
    bool keptFromHistory = false;
    // "ExcludeClipboardContentFromMonitorProcessing": clipboard managers neither read nor keep it.
    bool notForMonitors = false;
};
// The marks of a snippet inserted into a window; remote: a remote-desktop or virtual-machine
// window, whose program is a clipboard monitor itself and might then not pass the snippet on to
// its far side.
SnippetMarks MarksForSnippet(bool keptFromHistory, bool remote);

// Who asked for the text offered (WM_RENDERFORMAT), by the window that holds the clipboard open.
enum class Asker {
    TargetProcess,  // a window of one of the target's processes (TargetProcesses)
    NoWindow,       // the clipboard was opened without a window
    Other,          // a window of any other program
};
// Whether a request after the paste's keys is the target's paste. readsWithoutWindow: the target
// opens the clipboard without a window (Windows Terminal does).
bool CountsAsTargetsPaste(Asker asker, bool readsWithoutWindow);

// A process of the system's list, with the process that started it.
struct ProcessEntry {
    std::uint32_t id = 0, parent = 0;
};
// A process the target's windows belong to (its top-level window's, its focused control's, a UWP
// app's core window's); withChildren: the processes it started count too.
struct SeedProcess {
    std::uint32_t id = 0;
    bool withChildren = true;
};
// How far and how many: children and their children (WebView2's and a browser's helpers), at most
// this many processes in all.
inline constexpr int kTargetProcessGenerations = 2;
inline constexpr std::size_t kMostTargetProcesses = 64;
// The processes whose request for the text is the target's paste: the seeds, and the processes
// that seeds withChildren started, with theirs in turn, from the list. startedAfter(child, parent)
// tells whether the child was started after its parent, which a parent number left by a process
// that ended and was given again to another process is not: such a child is left out.
std::vector<std::uint32_t> TargetProcesses(std::span<const SeedProcess> seeds, std::span<const ProcessEntry> list,
                                           const std::function<bool(std::uint32_t, std::uint32_t)>& startedAfter);
// Whether the processes that a target's process started count as the target: not the shell's
// (explorer.exe, by its executable's name), which has started most programs the user runs,
// clipboard managers among them.
bool ChildProcessesCountFor(std::u16string_view exeName);

// What became of the text offered by the time a {{cursor}} template's Left presses are to go.
enum class TextTake {
    NotYet,      // nobody asked for it yet
    BeforeKeys,  // rendered before the paste's keys went out (a clipboard manager, the history)
    ByTarget,    // the target's paste asked for it after the keys
    ByAnother,   // another program asked for it after the keys, before the target
    NotOffered,  // the text was put on the clipboard with its data
    Replaced,    // another program replaced the clipboard before anyone asked: the paste gets that
};
// When the Left presses go.
enum class CaretWait {
    TakenAfterKeys,  // a settle after the target took the text
    RenderedBefore,  // the text was there for real before the target's paste: a settle after the keys
    NotTaken,        // the target did not ask within the bound, or cannot: no Left presses at all
};
inline constexpr std::int32_t kCaretTakeBoundMs = 2000, kCaretSettleAfterTakeMs = 75, kCaretSettleAfterKeysMs = 300;
// take: what became of the text once it was taken or the bound passed.
CaretWait CaretWaitFor(TextTake take);
// The settle before the Left presses, counted from the take (TakenAfterKeys) or from the keys.
std::int32_t CaretSettleMs(CaretWait wait);

// What the platform does after an event of one kept clipboard.
enum class RestoreStep {
    None,           // nothing now
    AwaitTake,      // start the take bound: the target is to ask for the text
    Settle,         // the target took the text: start the settle
    RenderAndDrop,  // the text stays on the clipboard: render it for real now, let the kept content go
    Drop,           // let the kept content go; the clipboard stays as it is
    AwaitIdle,      // ask the target's thread for an answer (it has handled its input since), with a bound
    Unanswered,     // the target's thread did not answer: let the kept content go, the snippet stays
    PutBack,        // put the kept content back on the clipboard
};

// The life of one kept clipboard, from the snippet's offer to the content put back or let go.
// Each event answers the step to carry out; events that come in a phase where they mean nothing
// (a timer of a phase that has ended) answer None.
class ClipboardRestore {
public:
    // The content is kept and the snippet offered.
    void Offered() { phase_ = Phase::Inserting; }

    // The paste's keys go out now: a request for the text from here on may be the target's paste.
    RestoreStep PasteKeysSent();

    // The insert is over with this notice. With none, the paste's keys were all sent and the target
    // is to take the text (or has taken it); with one, the text waits on the clipboard for the
    // user, and stays.
    RestoreStep InsertEnded(InsertNotice notice);

    // The text was asked for (WM_RENDERFORMAT). byTarget: by the process the paste went to. Asked
    // before the paste's keys went out (a program that reads every change of the clipboard, as
    // those that mirror it to a remote or virtual machine do) or by another program, the text is
    // the clipboard's for good: when the target takes it cannot be known any more.
    RestoreStep Rendered(bool byTarget);

    // The take bound passed without the text taken.
    RestoreStep TakeBoundOver();

    // The settle passed; unchanged: the clipboard is still ours and as the rendering left it.
    RestoreStep SettleOver(bool unchanged);

    // The target's thread answered after the settle: it is back in its message loop, with the
    // paste that took the text handled.
    RestoreStep TargetIdle();

    // The idle bound passed without that answer: the target may still be pasting.
    RestoreStep IdleBoundOver();

    // The program ends: a text still offered stays on the clipboard for good; a settle underway
    // goes on to the answer of the target's thread, which the platform waits for a short while.
    RestoreStep Closing();

    // Another program emptied the clipboard (WM_DESTROYCLIPBOARD): the snippet and the kept
    // content are history.
    RestoreStep ClipboardTaken();

    // Whether content is kept for giving back.
    bool Keeping() const { return phase_ != Phase::Idle; }
    // Whether the answer of the target's thread is awaited.
    bool AwaitingIdle() const { return phase_ == Phase::AwaitingIdle; }

private:
    enum class Phase { Idle, Inserting, KeysOut, AwaitingTake, Settling, AwaitingIdle };
    RestoreStep End(RestoreStep step)
    {
        phase_ = Phase::Idle;
        return step;
    }
    Phase phase_ = Phase::Idle;
};

}  // namespace ostrel
