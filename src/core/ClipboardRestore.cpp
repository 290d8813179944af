#include "core/ClipboardRestore.h"

#include "core/AsciiCase.h"

#include <algorithm>
#include <utility>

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

SnippetMarks MarksForSnippet(bool keptFromHistory, bool remote)
{
    // Clipboard managers are kept away only where the history is: a snippet the settings let into
    // the history is any copy. A remote-desktop or virtual-machine window's program is itself a
    // clipboard monitor, which might not pass a marked text to its far side.
    return {.keptFromHistory = keptFromHistory, .notForMonitors = keptFromHistory && !remote};
}

bool CountsAsTargetsPaste(Asker asker, bool readsWithoutWindow)
{
    switch (asker) {
        case Asker::TargetProcess:
            return true;
        case Asker::NoWindow:
            return readsWithoutWindow;
        case Asker::Other:
            return false;
    }
    return false;
}

std::vector<std::uint32_t> TargetProcesses(std::span<const SeedProcess> seeds, std::span<const ProcessEntry> list,
                                           const std::function<bool(std::uint32_t, std::uint32_t)>& startedAfter)
{
    std::vector<std::uint32_t> found;
    const auto has = [&](std::uint32_t id) { return std::find(found.begin(), found.end(), id) != found.end(); };
    // The processes of one generation whose children are looked for next.
    std::vector<std::uint32_t> parents;
    for (const SeedProcess& seed : seeds) {
        if (seed.id == 0 || has(seed.id) || found.size() == kMostTargetProcesses) continue;
        found.push_back(seed.id);
        if (seed.withChildren) parents.push_back(seed.id);
    }
    for (int generation = 0; generation < kTargetProcessGenerations && !parents.empty(); ++generation) {
        std::vector<std::uint32_t> children;
        for (const ProcessEntry& e : list) {
            if (found.size() == kMostTargetProcesses) return found;
            if (e.id == 0 || has(e.id) || std::find(parents.begin(), parents.end(), e.parent) == parents.end())
                continue;
            if (!startedAfter(e.id, e.parent)) continue;
            found.push_back(e.id);
            children.push_back(e.id);
        }
        parents = std::move(children);
    }
    return found;
}

bool ChildProcessesCountFor(std::u16string_view exeName)
{
    return !EqualsIgnoringAsciiCase(exeName, u"explorer.exe");
}

CaretWait CaretWaitFor(TextTake take)
{
    switch (take) {
        case TextTake::ByTarget:
            return CaretWait::TakenAfterKeys;
        // The target's paste asks nothing then: the text is on the clipboard for real.
        case TextTake::BeforeKeys:
        case TextTake::ByAnother:
        case TextTake::NotOffered:
            return CaretWait::RenderedBefore;
        case TextTake::NotYet:
        case TextTake::Replaced:
            return CaretWait::NotTaken;
    }
    return CaretWait::NotTaken;
}

std::int32_t CaretSettleMs(CaretWait wait)
{
    switch (wait) {
        case CaretWait::TakenAfterKeys:
            return kCaretSettleAfterTakeMs;
        case CaretWait::RenderedBefore:
            return kCaretSettleAfterKeysMs;
        case CaretWait::NotTaken:
            return 0;
    }
    return 0;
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
    if (phase_ == Phase::Settling || phase_ == Phase::AwaitingIdle) return RestoreStep::None;
    phase_ = Phase::AwaitingTake;
    return RestoreStep::AwaitTake;
}

RestoreStep ClipboardRestore::Rendered(bool byTarget)
{
    if (phase_ == Phase::Idle || phase_ == Phase::Settling || phase_ == Phase::AwaitingIdle) return RestoreStep::None;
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
    if (!unchanged) return End(RestoreStep::Drop);
    phase_ = Phase::AwaitingIdle;
    return RestoreStep::AwaitIdle;
}

RestoreStep ClipboardRestore::TargetIdle()
{
    return phase_ == Phase::AwaitingIdle ? End(RestoreStep::PutBack) : RestoreStep::None;
}

RestoreStep ClipboardRestore::IdleBoundOver()
{
    return phase_ == Phase::AwaitingIdle ? End(RestoreStep::Unanswered) : RestoreStep::None;
}

RestoreStep ClipboardRestore::Closing()
{
    switch (phase_) {
        case Phase::Idle:
        case Phase::AwaitingIdle:
            return RestoreStep::None;
        case Phase::Inserting:
        case Phase::KeysOut:
        case Phase::AwaitingTake:
            return End(RestoreStep::RenderAndDrop);
        case Phase::Settling:
            // The rest of the settle is not waited for: the answer says the paste is handled.
            phase_ = Phase::AwaitingIdle;
            return RestoreStep::AwaitIdle;
    }
    return RestoreStep::None;
}

RestoreStep ClipboardRestore::ClipboardTaken()
{
    return phase_ == Phase::Idle ? RestoreStep::None : End(RestoreStep::Drop);
}

}  // namespace ostrel
