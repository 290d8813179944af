#pragma once
// Giving the user's clipboard back after an insert with the keys, free of any platform call: which
// of the clipboard's formats can be kept, how long the clipboard settles before it is given back,
// and, event by event, whether what was kept goes back or is let go. The platform layer keeps
// the formats, offers the snippet by delayed rendering and carries out the steps.
//
// The order is the point: the snippet is offered without its data, and the kept content goes back
// only once the target itself asked for the text and the clipboard then rested unchanged. A
// remote-desktop or virtual-machine window fetches the clipboard late, when its far side pastes;
// giving the content back on a timer alone could hand the far side the user's previous clipboard
// (a password, perhaps) in place of the snippet.
#include "core/KeyInsert.h"

#include <cstdint>
#include <string_view>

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

// What the platform does after an event of one kept clipboard.
enum class RestoreStep {
    None,           // nothing now
    AwaitTake,      // start the take bound: the target is to ask for the text
    Settle,         // the target took the text: start the settle
    RenderAndDrop,  // the text stays on the clipboard: render it for real now, let the kept content go
    Drop,           // let the kept content go; the clipboard stays as it is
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

    // Another program emptied the clipboard (WM_DESTROYCLIPBOARD): the snippet and the kept
    // content are history.
    RestoreStep ClipboardTaken();

    // Whether content is kept for giving back.
    bool Keeping() const { return phase_ != Phase::Idle; }

private:
    enum class Phase { Idle, Inserting, KeysOut, AwaitingTake, Settling };
    RestoreStep End(RestoreStep step)
    {
        phase_ = Phase::Idle;
        return step;
    }
    Phase phase_ = Phase::Idle;
};

}  // namespace ostrel
