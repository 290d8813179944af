#include "core/DragOut.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ostrel;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The payload of a text of n copies of one code unit, given as its two bytes.
Bytes Repeated(std::uint8_t low, std::uint8_t high, std::size_t n)
{
    Bytes bytes;
    for (std::size_t i = 0; i < n; ++i) bytes.insert(bytes.end(), {low, high});
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

}  // namespace

TEST(TextPayload, UnitsLittleEndianThenOneZeroUnit)
{
    struct Case {
        std::u16string text;
        Bytes bytes;
    } cases[] = {
        {u"", {0, 0}},
        {u"A", {0x41, 0, 0, 0}},
        {u"あ", {0x42, 0x30, 0, 0}},
        {u"a\r\nb", {'a', 0, '\r', 0, '\n', 0, 'b', 0, 0, 0}},
        {u"\U0001F600", {0x3D, 0xD8, 0x00, 0xDE, 0, 0}},             // a surrogate pair stays two units
        {std::u16string(u"x\0y", 3), {'x', 0, 0, 0, 'y', 0, 0, 0}},  // inner zero: copied whole
        {std::u16string(u"\0", 1), {0, 0, 0, 0}},
        {std::u16string(100000, u'字'), Repeated(0x57, 0x5B, 100000)},  // U+5B57, low byte first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextPayloadBytes(c.text), c.bytes) << c.text.size() << " units";
        EXPECT_EQ(TextPayloadSize(c.text), c.bytes.size()) << c.text.size() << " units";
    }
}

TEST(QueryContinueDragAnswer, Table)
{
    // The key-state bits as Windows gives them (MK_LBUTTON, MK_RBUTTON, MK_SHIFT, MK_CONTROL,
    // MK_MBUTTON, MK_ALT); the Windows build checks the core's button mask against the headers.
    constexpr std::int32_t L = 0x1, R = 0x2, Shift = 0x4, Ctrl = 0x8, M = 0x10, Alt = 0x20;
    struct Case {
        bool escape;
        std::int32_t keys;
        std::int32_t answer;
    } cases[] = {
        {true, 0, kDragCancel},
        {true, L, kDragCancel},
        {true, L | R, kDragCancel},
        {true, M | Ctrl, kDragCancel},
        {false, L, kDragContinue},
        {false, R, kDragContinue},
        {false, L | R, kDragContinue},
        {false, L | Shift | Ctrl | Alt | M, kDragContinue},
        {false, 0, kDragDrop},
        {false, M, kDragDrop},  // the middle button does not hold the drag
        {false, Shift | Ctrl | Alt, kDragDrop},
        {false, ~(L | R), kDragDrop},  // every other bit set, neither button
    };
    for (const auto& c : cases)
        EXPECT_EQ(QueryContinueDragAnswer(c.escape, c.keys), c.answer) << "escape " << c.escape << " keys " << c.keys;
}

TEST(GiveFeedbackAnswer, DefaultCursorsForEveryEffect)
{
    for (std::int32_t effect : {0, 1, 2, 4, 7, -1, static_cast<std::int32_t>(0x80000000)})
        EXPECT_EQ(GiveFeedbackAnswer(effect), kDragUseDefaultCursors) << effect;
}

TEST(DecideAfterDrag, Table)
{
    struct Case {
        std::int32_t result;
        std::uint32_t effect;
        bool window, root;
        AfterDrag step;
    } cases[] = {
        {kDragDrop, 1, true, true, AfterDrag::Nothing},  // a target took the copy
        {kDragDrop, 1, false, false, AfterDrag::Nothing},
        {kDragDrop, 2, true, true, AfterDrag::Nothing},  // any effect but none counts as taken
        {kDragDrop, 0x80000000u, true, true, AfterDrag::Nothing},
        {kDragDrop, 0, false, false, AfterDrag::Nothing},  // nothing under the cursor
        {kDragDrop, 0, false, true, AfterDrag::Nothing},
        {kDragDrop, 0, true, false, AfterDrag::Paste},  // dropped where no target took it
        {kDragDrop, 0, true, true, AfterDrag::ForegroundRootAndPaste},
        {kDragCancel, 0, true, true, AfterDrag::Nothing},  // Escape: nothing brought forward or pasted
        {kDragCancel, 0, true, false, AfterDrag::Nothing},
        {static_cast<std::int32_t>(0x8007000E), 0, true, true, AfterDrag::ForegroundRootAndPaste},  // failed outright
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideAfterDrag(c.result, c.effect, c.window, c.root), c.step)
            << "result " << c.result << " effect " << c.effect << " window " << c.window << " root " << c.root;
}
