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
    const Event idle = [](ClipboardRestore& r) { return r.TargetIdle(); };
    const Event idleBound = [](ClipboardRestore& r) { return r.IdleBoundOver(); };
    const Event closing = [](ClipboardRestore& r) { return r.Closing(); };
    const Event bound = [](ClipboardRestore& r) { return r.TakeBoundOver(); };
    const Event emptied = [](ClipboardRestore& r) { return r.ClipboardTaken(); };
    const auto endedWith = [](InsertNotice n) { return Event([n](ClipboardRestore& r) { return r.InsertEnded(n); }); };
    using S = RestoreStep;
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::vector<S> steps;
    } cases[] = {
        {"keys sent, taken, unchanged, the target's thread back in its loop",
         {ended, takenByTarget, settledUnchanged, idle},
         {S::AwaitTake, S::Settle, S::AwaitIdle, S::PutBack}},
        {"the target's thread does not answer: the snippet stays",
         {ended, takenByTarget, settledUnchanged, idleBound, idle},
         {S::AwaitTake, S::Settle, S::AwaitIdle, S::Unanswered, S::None}},
        {"emptied by another while the answer is awaited",
         {ended, takenByTarget, settledUnchanged, emptied, idle},
         {S::AwaitTake, S::Settle, S::AwaitIdle, S::Drop, S::None}},
        {"an answer before the settle is over is nothing",
         {ended, takenByTarget, idle, settledUnchanged, idle},
         {S::AwaitTake, S::Settle, S::None, S::AwaitIdle, S::PutBack}},
        {"keys not all sent while the answer is awaited: the snippet stays",
         {ended, takenByTarget, settledUnchanged, endedWith(InsertNotice::KeysNotSent), idle},
         {S::AwaitTake, S::Settle, S::AwaitIdle, S::RenderAndDrop, S::None}},
        // The program ends: a text still offered is rendered, a settle goes on to the answer.
        {"ending before the keys", {closing, takenByTarget}, {S::RenderAndDrop, S::None}},
        {"ending before the take", {ended, closing, takenByTarget}, {S::AwaitTake, S::RenderAndDrop, S::None}},
        {"ending during the settle, then the answer",
         {ended, takenByTarget, closing, idle},
         {S::AwaitTake, S::Settle, S::AwaitIdle, S::PutBack}},
        {"ending during the settle, no answer",
         {ended, takenByTarget, closing, settledUnchanged, idleBound},
         {S::AwaitTake, S::Settle, S::AwaitIdle, S::None, S::Unanswered}},
        {"ending while the answer is awaited",
         {ended, takenByTarget, settledUnchanged, closing, idle},
         {S::AwaitTake, S::Settle, S::AwaitIdle, S::None, S::PutBack}},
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
         {keys, takenByTarget, ended, settledUnchanged, idle},
         {S::None, S::Settle, S::None, S::AwaitIdle, S::PutBack}},
        {"keys out, taken, then keys after the paste not all sent: the snippet stays, as the notice says",
         {keys, takenByTarget, endedWith(InsertNotice::KeysNotSent), settledUnchanged},
         {S::None, S::Settle, S::RenderAndDrop, S::None}},
        {"keys out, read by another program first",
         {keys, takenByOther, ended, takenByTarget},
         {S::None, S::Drop, S::None, S::None}},
        {"keys out, the insert over, then taken",
         {keys, ended, takenByTarget, settledUnchanged, idle},
         {S::None, S::AwaitTake, S::Settle, S::AwaitIdle, S::PutBack}},
        {"emptied by another before the take", {ended, emptied, bound}, {S::AwaitTake, S::Drop, S::None}},
        {"the bound's timer after the take is nothing",
         {ended, takenByTarget, bound, settledUnchanged, idle},
         {S::AwaitTake, S::Settle, S::None, S::AwaitIdle, S::PutBack}},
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
    ClipboardRestore none;
    EXPECT_EQ(none.InsertEnded(InsertNotice::None), S::None);
    EXPECT_EQ(none.Rendered(true), S::None);
    EXPECT_EQ(none.ClipboardTaken(), S::None);
    EXPECT_EQ(none.Closing(), S::None);
    EXPECT_EQ(none.TargetIdle(), S::None);
}

TEST(ClipboardRestore, TheTargetsPasteIsARequestFromItsProcessesOrWithoutAWindowWhereItReadsSo)
{
    struct Case {
        Asker asker;
        bool readsWithoutWindow;
        bool counts;
    } cases[] = {
        {Asker::TargetProcess, false, true}, {Asker::TargetProcess, true, true}, {Asker::NoWindow, false, false},
        {Asker::NoWindow, true, true},       {Asker::Other, false, false},       {Asker::Other, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountsAsTargetsPaste(c.asker, c.readsWithoutWindow), c.counts)
            << static_cast<int>(c.asker) << " without window " << c.readsWithoutWindow;
}

TEST(ClipboardRestore, TheTargetsProcessesAreItsWindowsProcessesWithTheirChildrenAndGrandchildren)
{
    // 10 the top-level window's (a WebView2 host), 20 a UWP app's core window's; 11 the host's
    // browser process, 12 its renderer, 13 started by the renderer; 30 the shell and 31 a clipboard
    // manager it started; 40 a process whose parent number 10 was another, ended process's.
    const std::vector<ProcessEntry> list = {{10, 30}, {11, 10}, {12, 11}, {13, 12}, {20, 5},
                                            {21, 20}, {30, 1},  {31, 30}, {40, 10}, {50, 60}};
    const auto startedAfter = [](std::uint32_t child, std::uint32_t) { return child != 40; };
    const auto of = [&](std::vector<SeedProcess> seeds) { return TargetProcesses(seeds, list, startedAfter); };
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(of({{10, true}}), (V{10, 11, 12}));
    EXPECT_EQ(of({{10, true}, {20, true}}), (V{10, 20, 11, 21, 12}));
    EXPECT_EQ(of({{10, true}, {10, true}, {0, true}}), (V{10, 11, 12})) << "a seed once; none for 0";
    EXPECT_EQ(of({{30, false}, {20, true}}), (V{30, 20, 21})) << "the shell's children do not count";
    EXPECT_EQ(of({{30, true}}), (V{30, 10, 31, 11})) << "a second generation, no third";
    EXPECT_EQ(of({{99, true}}), (V{99})) << "a process the list no longer has";

    // Bounded: a program that started a hundred helpers gives the first ones.
    std::vector<ProcessEntry> many;
    for (std::uint32_t id = 100; id < 200; ++id) many.push_back({id, 1});
    const std::vector<SeedProcess> root = {{1, true}};
    EXPECT_EQ(TargetProcesses(root, many, startedAfter).size(), kMostTargetProcesses);

    EXPECT_FALSE(ChildProcessesCountFor(u"explorer.exe"));
    EXPECT_FALSE(ChildProcessesCountFor(u"EXPLORER.EXE"));
    EXPECT_TRUE(ChildProcessesCountFor(u"olk.exe"));
    EXPECT_TRUE(ChildProcessesCountFor(u""));
}

TEST(ClipboardRestore, ClipboardManagersAreKeptFromTheSnippetWhereTheHistoryIsExceptForARemoteWindow)
{
    struct Case {
        bool keptFromHistory, remote, notForMonitors;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        const SnippetMarks marks = MarksForSnippet(c.keptFromHistory, c.remote);
        EXPECT_EQ(marks.keptFromHistory, c.keptFromHistory);
        EXPECT_EQ(marks.notForMonitors, c.notForMonitors) << c.keptFromHistory << c.remote;
    }
}

TEST(ClipboardRestore, TheCaretGoesBackAfterTheTargetTookTheTextOrAFixedSettleWhereItWasThereBefore)
{
    struct Case {
        TextTake take;
        CaretWait wait;
        std::int32_t settleMs;
    } cases[] = {
        {TextTake::ByTarget, CaretWait::TakenAfterKeys, kCaretSettleAfterTakeMs},
        {TextTake::BeforeKeys, CaretWait::RenderedBefore, kCaretSettleAfterKeysMs},
        {TextTake::ByAnother, CaretWait::RenderedBefore, kCaretSettleAfterKeysMs},
        {TextTake::NotOffered, CaretWait::RenderedBefore, kCaretSettleAfterKeysMs},
        {TextTake::NotYet, CaretWait::NotTaken, 0},
        {TextTake::Replaced, CaretWait::NotTaken, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaretWaitFor(c.take), c.wait) << static_cast<int>(c.take);
        EXPECT_EQ(CaretSettleMs(c.wait), c.settleMs) << static_cast<int>(c.take);
    }
}
