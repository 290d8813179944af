#include "core/InsertWay.h"

#include <gtest/gtest.h>

#include <string>

using namespace ostrel;

namespace {

TargetTraits Typed(TargetTraits traits)
{
    traits.way = PasteWay::Type;
    return traits;
}

}  // namespace

TEST(InsertWay, TheTraitsWayUnlessTooLongOrLinesIntoATerminal)
{
    const std::u16string longest(kMaxTypedUnits, u'a');
    TargetTraits none;
    none.way = PasteWay::None;
    struct Case {
        const char* name;
        TargetTraits traits;
        std::u16string text;
        WayDecision decision;
    } cases[] = {
        {"keys", kOrdinaryTarget, u"a\r\nb", {InsertWay::Paste, InsertNotice::None}},
        {"keys into a terminal", kShiftInsertTerminal, u"a\r\nb", {InsertWay::Paste, InsertNotice::None}},
        {"keys, however long", kOrdinaryTarget, longest + u"b", {InsertWay::Paste, InsertNotice::None}},
        {"none", none, u"a", {InsertWay::Clipboard, InsertNotice::PasteOff}},
        {"typed", Typed(kOrdinaryTarget), u"a\r\nb", {InsertWay::Type, InsertNotice::None}},
        {"typed, the longest", Typed(kOrdinaryTarget), longest, {InsertWay::Type, InsertNotice::None}},
        {"typed, one unit longer",
         Typed(kOrdinaryTarget),
         longest + u"b",
         {InsertWay::Clipboard, InsertNotice::TypeTooLong}},
        {"typed into a terminal, one line", Typed(kTerminalTarget), u"ls -l", {InsertWay::Type, InsertNotice::None}},
        {"typed into a terminal, CR LF",
         Typed(kTerminalTarget),
         u"ls\r\nrm",
         {InsertWay::Clipboard, InsertNotice::TypeLines}},
        {"typed into a terminal, lone LF",
         Typed(kShiftInsertTerminal),
         u"ls\n",
         {InsertWay::Clipboard, InsertNotice::TypeLines}},
        {"typed into a terminal, lone CR",
         Typed(kTerminalTarget),
         u"\rls",
         {InsertWay::Clipboard, InsertNotice::TypeLines}},
        {"typed into a remote desktop", Typed(kRemoteTarget), u"a\r\nb", {InsertWay::Type, InsertNotice::None}},
    };
    for (const Case& c : cases) EXPECT_EQ(DecideWay(c.traits, c.text), c.decision) << c.name;
}

TEST(InsertWay, TheCaretGoesBackOnlyWhereLeftMovesItIntoTheTargetStillInFront)
{
    TargetTraits remoteWithCaret = kRemoteTarget;
    remoteWithCaret.leftMovesCaret = true;  // a remote row's own flag is not what keeps the caret
    struct Case {
        const char* name;
        TargetTraits traits;
        CaretFacts facts;
        bool goes;
    } cases[] = {
        {"ordinary", kOrdinaryTarget, {}, true},
        {"ordinary, lines", kOrdinaryTarget, {.lineBreaks = true}, true},
        {"single-line edit, one line", kOrdinaryTarget, {.singleLineEdit = true}, true},
        {"single-line edit, lines", kOrdinaryTarget, {.lineBreaks = true, .singleLineEdit = true}, false},
        {"another window in front", kOrdinaryTarget, {.stillInFront = false}, false},
        {"terminal", kTerminalTarget, {}, false},
        {"sheet", kSheetTarget, {}, false},
        {"remote desktop", kRemoteTarget, {}, false},
        {"remote desktop, Left moving", remoteWithCaret, {}, false},
        {"typed into an ordinary window", Typed(kOrdinaryTarget), {}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(CaretBackGoes(c.traits, c.facts), c.goes) << c.name;
}
