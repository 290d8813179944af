#include "core/ClipboardRestore.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace ostrel;

TEST(ClipboardRestore, KeepsTheFormatsOfGlobalBlocksAndLeavesOutWhatIsMadeFromOthersOrTiedToItsOwner)
{
    struct Case {
        std::uint32_t format;
        std::u16string_view name;
        bool unicodeText;
        bool kept;
    } cases[] = {
        {clip::kUnicodeText, u"", true, true},
        {clip::kText, u"", true, false},  // made by the system from the Unicode text
        {clip::kOemText, u"", true, false},
        {clip::kText, u"", false, true},  // the only text there is
        {clip::kOemText, u"", false, true},
        {clip::kLocale, u"", true, true},
        {clip::kDib, u"", false, true},
        {clip::kDibV5, u"", false, true},
        {clip::kHdrop, u"", false, true},
        {clip::kWave, u"", false, true},
        {clip::kBitmap, u"", false, false},  // GDI and metafile handles, not blocks
        {clip::kPalette, u"", false, false},
        {clip::kMetafilePict, u"", false, false},
        {clip::kEnhMetafile, u"", false, false},
        {clip::kOwnerDisplay, u"", true, false},
        {clip::kDspText, u"", true, false},
        {clip::kDspEnhMetafile, u"", true, false},
        {clip::kPrivateFirst, u"", true, false},
        {clip::kPrivateLast, u"", true, false},
        {clip::kGdiObjFirst, u"", true, false},
        {clip::kGdiObjLast, u"", true, false},
        {18, u"", true, false},  // numbers no standard format has
        {0x1FF, u"", true, false},
        {0xC000, u"HTML Format", true, true},
        {0xC123, u"Rich Text Format", true, true},
        {0xFFFF, u"Ostrel private", false, true},
        {0xC010, u"Ole Private Data", true, false},
        {0xC011, u"OLE PRIVATE DATA", true, false},  // registered names are alike in any case
        {0xC012, u"DataObject", true, false},
        {0xC013, u"CanIncludeInClipboardHistory", true, false},
        {0xC014, u"CanUploadToCloudClipboard", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepsClipboardFormat(c.format, c.name, c.unicodeText), c.kept)
            << std::hex << c.format << " unicode text " << c.unicodeText;
}

TEST(ClipboardRestore, AClipboardMarkedAsNotForMonitorsIsNotKept)
{
    for (std::u16string_view marked :
         {u"ExcludeClipboardContentFromMonitorProcessing", u"Clipboard Viewer Ignore", u"clipboard viewer ignore"})
        EXPECT_TRUE(MarksClipboardNotForMonitors(marked));
    for (std::u16string_view other : {u"", u"HTML Format", u"Clipboard Viewer", u"CanIncludeInClipboardHistory"})
        EXPECT_FALSE(MarksClipboardNotForMonitors(other));
}

TEST(ClipboardRestore, TheSettleIsBetweenATenthOfASecondAndFiveSeconds)
{
    EXPECT_EQ(RestoreDelayMs(300), 300);
    EXPECT_EQ(RestoreDelayMs(100), 100);
    EXPECT_EQ(RestoreDelayMs(5000), 5000);
    EXPECT_EQ(RestoreDelayMs(99), 100);
    EXPECT_EQ(RestoreDelayMs(0), 100);
    EXPECT_EQ(RestoreDelayMs(-300), 100);
    EXPECT_EQ(RestoreDelayMs(5001), 5000);
}

TEST(ClipboardRestore, TheContentGoesBackOnlyAfterTheTargetTookTheTextAndTheClipboardRestedUnchanged)
{
    using Event = std::function<RestoreStep(ClipboardRestore&)>;
    const Event ended = [](ClipboardRestore& r) { return r.InsertEnded(InsertNotice::None); };
    const Event keys = [](ClipboardRestore& r) { return r.PasteKeysSent(); };
    const Event takenByTarget = [](ClipboardRestore& r) { return r.Rendered(true); };
    const Event takenByOther = [](ClipboardRestore& r) { return r.Rendered(false); };
    const Event settledUnchanged = [](ClipboardRestore& r) { return r.SettleOver(true); };
    const Event settledChanged = [](ClipboardRestore& r) { return r.SettleOver(false); };
    const Event bound = [](ClipboardRestore& r) { return r.TakeBoundOver(); };
    const Event emptied = [](ClipboardRestore& r) { return r.ClipboardTaken(); };
    const auto endedWith = [](InsertNotice n) { return Event([n](ClipboardRestore& r) { return r.InsertEnded(n); }); };
    using S = RestoreStep;
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::vector<S> steps;
    } cases[] = {
        {"keys sent, taken, unchanged",
         {ended, takenByTarget, settledUnchanged},
         {S::AwaitTake, S::Settle, S::PutBack}},
        {"changed during the settle", {ended, takenByTarget, settledChanged}, {S::AwaitTake, S::Settle, S::Drop}},
        {"emptied by another during the settle",
         {ended, takenByTarget, emptied, settledUnchanged},
         {S::AwaitTake, S::Settle, S::Drop, S::None}},
        {"not taken within the bound: the snippet stays",
         {ended, bound, takenByTarget, settledUnchanged},
         {S::AwaitTake, S::RenderAndDrop, S::None, S::None}},
        {"read by another program first",
         {ended, takenByOther, takenByTarget, settledUnchanged},
         {S::AwaitTake, S::Drop, S::None, S::None}},
        {"read before the insert was over", {takenByTarget, ended}, {S::Drop, S::None}},
        {"read before the paste's keys went out", {takenByTarget, keys, ended}, {S::Drop, S::None, S::None}},
        {"keys out, taken before the insert was over",
         {keys, takenByTarget, ended, settledUnchanged},
         {S::None, S::Settle, S::None, S::PutBack}},
        {"keys out, taken, then keys after the paste not all sent: the snippet stays, as the notice says",
         {keys, takenByTarget, endedWith(InsertNotice::KeysNotSent), settledUnchanged},
         {S::None, S::Settle, S::RenderAndDrop, S::None}},
        {"keys out, read by another program first",
         {keys, takenByOther, ended, takenByTarget},
         {S::None, S::Drop, S::None, S::None}},
        {"keys out, the insert over, then taken",
         {keys, ended, takenByTarget, settledUnchanged},
         {S::None, S::AwaitTake, S::Settle, S::PutBack}},
        {"emptied by another before the take", {ended, emptied, bound}, {S::AwaitTake, S::Drop, S::None}},
        {"the bound's timer after the take is nothing",
         {ended, takenByTarget, bound, settledUnchanged},
         {S::AwaitTake, S::Settle, S::None, S::PutBack}},
        // The text waits on the clipboard for the user: rendered at once, nothing goes back.
        {"keys not all sent", {endedWith(InsertNotice::KeysNotSent), takenByTarget}, {S::RenderAndDrop, S::None}},
        {"no focus", {endedWith(InsertNotice::NoFocus)}, {S::RenderAndDrop}},
        {"switch failed", {endedWith(InsertNotice::SwitchFailed)}, {S::RenderAndDrop}},
        {"an administrator's window", {endedWith(InsertNotice::RunsAsAdmin)}, {S::RenderAndDrop}},
        {"no target", {endedWith(InsertNotice::NoTarget)}, {S::RenderAndDrop}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClipboardRestore restore;
        restore.Offered();
        EXPECT_TRUE(restore.Keeping());
        std::vector<S> steps;
        for (const Event& e : c.events) steps.push_back(e(restore));
        EXPECT_EQ(steps, c.steps);
        EXPECT_FALSE(restore.Keeping());
    }
    // Nothing offered: no event does anything.
    ClipboardRestore idle;
    EXPECT_EQ(idle.InsertEnded(InsertNotice::None), S::None);
    EXPECT_EQ(idle.Rendered(true), S::None);
    EXPECT_EQ(idle.ClipboardTaken(), S::None);
}
