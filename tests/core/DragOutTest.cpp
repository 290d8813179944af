#include "core/DragOut.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ostrel;
using Bytes = std::vector<std::uint8_t>;

TEST(TextPayload, UnitsLittleEndianThenOneZeroUnit)
{
    struct Case { std::u16string text; Bytes bytes; } cases[] = {
        {u"", {0, 0}},
        {u"A", {0x41, 0, 0, 0}},
        {u"あ", {0x42, 0x30, 0, 0}},
        {u"a\r\nb", {'a', 0, '\r', 0, '\n', 0, 'b', 0, 0, 0}},
        {u"\U0001F600", {0x3D, 0xD8, 0x00, 0xDE, 0, 0}},             // a surrogate pair stays two units
        {std::u16string(u"x\0y", 3), {'x', 0, 0, 0, 'y', 0, 0, 0}},  // inner zero: copied whole
        {std::u16string(u"\0", 1), {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextPayloadBytes(c.text), c.bytes);
        EXPECT_EQ(TextPayloadSize(c.text), (c.text.size() + 1) * 2);
    }
}

TEST(TextPayload, LongTextSizeFollowsLength)
{
    std::u16string text(100000, u'字');
    Bytes bytes = TextPayloadBytes(text);
    ASSERT_EQ(bytes.size(), 200002u);
    EXPECT_EQ(bytes[199998], 0x57);  // U+5B57, low byte first
    EXPECT_EQ(bytes[199999], 0x5B);
    EXPECT_EQ(bytes[200000], 0);
    EXPECT_EQ(bytes[200001], 0);
}

TEST(QueryContinueDragAnswer, Table)
{
    constexpr std::int32_t L = 0x1, R = 0x2, Shift = 0x4, Ctrl = 0x8, M = 0x10, Alt = 0x20;
    struct Case { bool escape; std::int32_t keys; std::int32_t answer; } cases[] = {
        {true, 0, kDragCancel},
        {true, L, kDragCancel},
        {true, L | R, kDragCancel},
        {true, M | Ctrl, kDragCancel},
        {false, L, kDragContinue},
        {false, R, kDragContinue},
        {false, L | R, kDragContinue},
        {false, L | Shift | Ctrl | Alt | M, kDragContinue},
        {false, 0, kDragDrop},
        {false, M, kDragDrop},            // the middle button does not hold the drag
        {false, Shift | Ctrl | Alt, kDragDrop},
        {false, ~(L | R), kDragDrop},     // every other bit set, neither button
    };
    for (const auto& c : cases)
        EXPECT_EQ(QueryContinueDragAnswer(c.escape, c.keys), c.answer) << "escape " << c.escape << " keys " << c.keys;
    EXPECT_EQ(kDragCancel, 0x00040101);
    EXPECT_EQ(kDragDrop, 0x00040100);
}

TEST(GiveFeedbackAnswer, DefaultCursorsForEveryEffect)
{
    for (std::int32_t effect : {0, 1, 2, 4, 7, -1, static_cast<std::int32_t>(0x80000000)})
        EXPECT_EQ(GiveFeedbackAnswer(effect), 0x00040102);
}

TEST(DecideAfterDrag, Table)
{
    struct Case { std::uint32_t effect; bool window, root; AfterDrag step; } cases[] = {
        {1, true, true, AfterDrag::Nothing},     // a target took the copy
        {1, false, false, AfterDrag::Nothing},
        {2, true, true, AfterDrag::Nothing},     // any effect but none counts as taken
        {0x80000000u, true, true, AfterDrag::Nothing},
        {0, false, false, AfterDrag::Nothing},   // nothing under the cursor
        {0, false, true, AfterDrag::Nothing},
        {0, true, false, AfterDrag::Paste},
        {0, true, true, AfterDrag::ForegroundRootAndPaste},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideAfterDrag(c.effect, c.window, c.root), c.step)
            << "effect " << c.effect << " window " << c.window << " root " << c.root;
}

TEST(DragGesture, StartsOnlyPastTheThresholdFromThePressPoint)
{
    struct Case { int x, y; bool starts; } cases[] = {
        {100, 100, false}, {105, 105, false}, {95, 95, false},  // 5 in X and Y: not yet
        {106, 100, true},  {100, 106, true},  {94, 100, true},   // 6 in either: the drag
        {100, 94, true},   {105, 106, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ostrel::MovedPastThreshold(100, 100, c.x, c.y, 5), c.starts) << c.x << "," << c.y;
    // DPI-scaled threshold (150 %: 5 becomes 7).
    EXPECT_FALSE(ostrel::MovedPastThreshold(0, 0, 7, 7, 7));
    EXPECT_TRUE(ostrel::MovedPastThreshold(0, 0, 8, 0, 7));
}
