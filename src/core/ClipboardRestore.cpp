#include "core/ClipboardRestore.h"

#include "core/AsciiCase.h"

#include <algorithm>

namespace ostrel {

bool KeepsClipboardFormat(std::uint32_t format, std::u16string_view registeredName, bool unicodeTextPresent)
{
    using namespace clip;
    if (format >= kRegisteredFirst && format <= kRegisteredLast) {
        for (std::u16string_view left :
             {u"Ole Private Data", u"DataObject", u"CanIncludeInClipboardHistory", u"CanUploadToCloudClipboard"})
            if (EqualsIgnoringAsciiCase(registeredName, left)) return false;
        return true;
    }
    switch (format) {
        case kText:
        case kOemText:
            return !unicodeTextPresent;
        case kSylk:
        case kDif:
        case kTiff:
        case kDib:
        case kPenData:
        case kRiff:
        case kWave:
        case kUnicodeText:
        case kHdrop:
        case kLocale:
        case kDibV5:
            return true;
    }
    // CF_BITMAP, CF_PALETTE, the metafiles, the display formats, the private and GDI ranges, and
    // numbers no format has.
    return false;
}

bool MarksClipboardNotForMonitors(std::u16string_view registeredName)
{
    return EqualsIgnoringAsciiCase(registeredName, u"ExcludeClipboardContentFromMonitorProcessing") ||
           EqualsIgnoringAsciiCase(registeredName, u"Clipboard Viewer Ignore");
}

std::int32_t RestoreDelayMs(std::int32_t setting)
{
    return std::clamp(setting, kRestoreDelayLeastMs, kRestoreDelayMostMs);
}

RestoreStep ClipboardRestore::PasteKeysSent()
{
    if (phase_ == Phase::Inserting) phase_ = Phase::KeysOut;
    return RestoreStep::None;
}

RestoreStep ClipboardRestore::InsertEnded(InsertNotice notice)
{
    if (phase_ == Phase::Idle || phase_ == Phase::AwaitingTake) return RestoreStep::None;
    // A text that waits for the user stays on the clipboard, also where the target already took it.
    if (notice != InsertNotice::None) return End(RestoreStep::RenderAndDrop);
    if (phase_ == Phase::Settling) return RestoreStep::None;
    phase_ = Phase::AwaitingTake;
    return RestoreStep::AwaitTake;
}

RestoreStep ClipboardRestore::Rendered(bool byTarget)
{
    if (phase_ == Phase::Idle || phase_ == Phase::Settling) return RestoreStep::None;
    if (phase_ == Phase::Inserting || !byTarget) return End(RestoreStep::Drop);
    phase_ = Phase::Settling;
    return RestoreStep::Settle;
}

RestoreStep ClipboardRestore::TakeBoundOver()
{
    return phase_ == Phase::AwaitingTake ? End(RestoreStep::RenderAndDrop) : RestoreStep::None;
}

RestoreStep ClipboardRestore::SettleOver(bool unchanged)
{
    if (phase_ != Phase::Settling) return RestoreStep::None;
    return End(unchanged ? RestoreStep::PutBack : RestoreStep::Drop);
}

RestoreStep ClipboardRestore::ClipboardTaken()
{
    return phase_ == Phase::Idle ? RestoreStep::None : End(RestoreStep::Drop);
}

}  // namespace ostrel
