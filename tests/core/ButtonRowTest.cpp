/*
 * Checks the layout arithmetic of a button row with plain numbers and no window. The tests follow
 * the order of the layout: buttons widen and push their neighbours, the space right of them is
 * worked out, and that space is split between a box and a label. Each test runs a table of cases
 * through one function.
 */
#include "core/ButtonRow.h"

#include <gtest/gtest.h>

using ostrel::ButtonBox;
using ostrel::FitButtonRow;
using ostrel::RestOfRow;
using ostrel::RestSplit;
using ostrel::SplitRest;

TEST(FitButtonRow, WidensOnlyWhatDoesNotFitAndKeepsTheGaps)
{
    // The gaps differ, 127 - (9 + 88) = 30 and 244 - (127 + 88) = 29, so mixing them up would
    // show.
    const std::vector<ButtonBox> row = {{9, 9, 88, 31}, {127, 9, 88, 31}, {244, 9, 72, 31}};
    struct Case {
        const char* what;
        std::vector<int> needed;
        std::vector<ButtonBox> expected;
    } cases[] = {
        {"every caption fits", {60, 88, 40}, row},
        {"the middle one grows, the last moves along",
         {60, 110, 40},
         {{9, 9, 88, 31}, {127, 9, 110, 31}, {266, 9, 72, 31}}},
        {"the first and the last grow", {100, 50, 80}, {{9, 9, 100, 31}, {139, 9, 88, 31}, {256, 9, 80, 31}}},
        {"all grow, each push adds up", {98, 98, 82}, {{9, 9, 98, 31}, {137, 9, 98, 31}, {264, 9, 82, 31}}},
        {"missing widths count as fitting", {}, row},
    };
    for (const auto& c : cases) {
        const auto boxes = FitButtonRow(row, c.needed);
        EXPECT_EQ(boxes, c.expected) << c.what;
        // Compares each gap with the original row, apart from the expected boxes typed in by hand.
        for (size_t i = 1; i < boxes.size(); ++i)
            EXPECT_EQ(boxes[i].left - (boxes[i - 1].left + boxes[i - 1].width),
                      row[i].left - (row[i - 1].left + row[i - 1].width))
                << c.what << ": the gap before button " << i;
    }
}

TEST(RestOfRow, TakesWhatIsRightOfTheButtonsCentredOnThem)
{
    const std::vector<ButtonBox> row = {{9, 9, 88, 31}, {127, 9, 88, 31}, {244, 9, 72, 31}};
    struct Case {
        const char* what;
        std::vector<ButtonBox> buttons;
        int rowWidth;
        ButtonBox expected;
    } cases[] = {
        {"after the last button, to the margin", row, 650, {328, 12, 313, 25}},
        {"a button that grew pushes it along",
         {{9, 9, 88, 31}, {127, 9, 110, 31}, {266, 9, 72, 31}},
         650,
         {350, 12, 291, 25}},
        {"a row too narrow leaves it no width", row, 300, {328, 12, 0, 25}},
        {"no buttons: from the margin", {}, 200, {9, 9, 182, 25}},
    };
    // With gap 12, margin 9 and height 25, the first case starts at 244 + 72 + 12 = 328, is 650 -
    // 9 - 328 = 313 wide, and has its top at 9 + (31 - 25) / 2 = 12.
    for (const auto& c : cases) EXPECT_EQ(RestOfRow(c.buttons, c.rowWidth, 12, 9, 25), c.expected) << c.what;
}

TEST(SplitRest, TheLabelYieldsBeforeTheBoxGetsNarrowerThanItsLeast)
{
    struct Case {
        int rest;
        RestSplit expected;
    } cases[] = {
        {400, {254, 140}},                   // room for both
        {266, {120, 140}},                   // just room
        {200, {120, 74}},                    // the label yields
        {127, {120, 1}},   {126, {126, 0}},  // no room for a label: the box takes it all
        {90, {90, 0}},                       // narrower than its least: the box yields last
        {0, {0, 0}},       {-5, {0, 0}},
    };
    // The label wants 140, the box at least 120, with 6 between them. At 200 the label gets 200 -
    // 120 - 6 = 74; at 126 nothing is left for it, so the gap goes too.
    for (const auto& c : cases) EXPECT_EQ(SplitRest(c.rest, 140, 120, 6), c.expected) << c.rest;
}
