// The drag gesture on the snippet list (DragGesture): for each sequence of the mouse's events,
// which presses arm it and which move starts a drag of which text.
#include "core/DragGesture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace ostrel;

namespace {

// What an event did, for the trace of a sequence: "armed" for a press that armed the gesture,
// "drag TEXT" for a move that started a drag, nothing otherwise.
using Event = std::function<std::optional<std::string>(DragGesture&)>;

// Turns each UTF-16 unit into one char, so a unit above 0x7F would not come through as itself.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());  // the texts here are ASCII
}

// Only builds the event; the gesture is touched when the test's loop calls it. The lambda copies
// the view, not the characters behind it, so item must point at text that outlives the case table,
// as the string literals here do.
Event Press(bool left, int x, int y, std::optional<std::u16string_view> item)
{
    return
        [=](DragGesture& g) { return g.Press(left, x, y, item) ? std::optional<std::string>("armed") : std::nullopt; };
}
Event Left(int x, int y, std::u16string_view item = u"whole")
{
    return Press(true, x, y, item);
}
// No item at all, which differs from an item with an empty text: Left with u"" still traces
// "armed", this does not.
Event LeftBeside(int x, int y)
{
    return Press(true, x, y, std::nullopt);
}
Event Right(int x, int y, std::u16string_view item = u"whole")
{
    return Press(false, x, y, item);
}
// Text() is asked only after Move has returned true, so the trace holds the text at the moment the
// drag starts.
Event Move(int x, int y, unsigned dpi = 96)
{
    return [=](DragGesture& g) {
        return g.Move(x, y, dpi) ? std::optional<std::string>("drag " + Narrow(g.Text())) : std::nullopt;
    };
}
// Adds nothing to the trace; what a release did shows only in how later moves behave.
const Event kRelease = [](DragGesture& g) {
    g.Release();
    return std::nullopt;
};
const Event kEmptied = [](DragGesture& g) {
    g.Reset();
    return std::nullopt;
};

}  // namespace

// The trace is compared whole, so a second drag or an extra arming fails a case just as a missing
// one does.
TEST(DragGesture, ALeftPressOnAnItemAndAMovePastTheScaledThresholdStartOneDragOfItsText)
{
    using Trace = std::vector<std::string>;
    const Trace once{"armed", "drag whole"};
    // The 5 pixels at 96 dpi scale with the dpi and round to the nearest: 5 * 120 / 96 = 6.25
    // gives 6, 5 * 144 / 96 = 7.5 gives 8, and 192 gives 10. A drag needs one pixel more than
    // that.
    struct Case {
        const char* what;
        std::vector<Event> events;
        Trace trace;
    } cases[] = {
        {"5 pixels in X and Y are not yet a drag, 6 in either are",
         {Left(100, 100), Move(105, 105), Move(95, 95), Move(106, 100), Move(130, 100)},
         once},
        {"in Y, upwards", {Left(100, 100), Move(100, 94)}, once},
        {"measured from the press point, not from the previous move",
         {Left(100, 100), Move(102, 100), Move(104, 100), Move(105, 100), Move(106, 100)},
         once},
        {"at 125 %, 6 pixels", {Left(100, 100), Move(106, 106, 120), Move(107, 100, 120)}, once},
        {"at 150 %, 8 pixels", {Left(100, 100), Move(108, 108, 144), Move(91, 100, 144)}, once},
        {"at 200 %, 10 pixels", {Left(100, 100), Move(110, 90, 192), Move(100, 111, 192)}, once},
        {"a new press is needed for the next drag",
         {Left(100, 100), Move(130, 100), Move(100, 100), Move(130, 100), kRelease, Move(100, 100),
          Left(100, 100, u"next"), Move(130, 100)},
         {"armed", "drag whole", "armed", "drag next"}},
        {"released within the threshold: no drag",
         {Left(100, 100), Move(103, 100), kRelease, Move(130, 100)},
         {"armed"}},
        {"the right button never arms a drag", {Right(100, 100), Move(130, 100), kRelease, Move(160, 100)}, {}},
        {"a press of another button leaves an armed gesture as it was",
         {Left(100, 100), Right(200, 200, u"other"), Move(106, 100)},
         once},
        {"a left press beside the items ends it", {Left(100, 100), LeftBeside(100, 100), Move(130, 100)}, {"armed"}},
        {"a press on another item takes its text and its point",
         {Left(100, 100, u"first"), Left(200, 200, u"second"), Move(204, 200), Move(206, 200)},
         {"armed", "armed", "drag second"}},
        {"an item with an empty text has nothing to drag", {Left(100, 100, u""), Move(130, 100)}, {"armed"}},
        {"the list emptied ends it", {Left(100, 100), kEmptied, Move(130, 100)}, {"armed"}},
        {"moves with nothing pressed start nothing", {Move(130, 100), kRelease, Move(200, 200)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new gesture for each case, so that one left armed cannot start a drag in the next.
        DragGesture gesture;
        Trace trace;
        for (const Event& e : c.events)
            if (const auto done = e(gesture)) trace.push_back(*done);
        EXPECT_EQ(trace, c.trace);
    }
}

// Each axis is judged by itself and must exceed the threshold: (105, 105) lies about 7 pixels from
// the press point along the diagonal, yet neither axis passes 5.
TEST(DragGesture, StartsOnlyPastTheThresholdFromThePressPoint)
{
    // The threshold is in pixels already scaled; no dpi comes in here.
    struct Case {
        int x, y, threshold;
        bool starts;
    } cases[] = {
        // 5 in X and Y: not yet
        {100, 100, 5, false},
        {105, 105, 5, false},
        {95, 95, 5, false},
        // 6 in either: the drag
        {106, 100, 5, true},
        {100, 106, 5, true},
        {94, 100, 5, true},
        {100, 94, 5, true},
        {105, 106, 5, true},
        // scaled for 150 %: 5 becomes 8
        {108, 108, 8, false},
        {109, 100, 8, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ostrel::MovedPastThreshold(100, 100, c.x, c.y, c.threshold), c.starts)
            << c.x << "," << c.y << " threshold " << c.threshold;
}
