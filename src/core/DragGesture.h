#pragma once
// The drag gesture on the snippet list, free of any platform call: which press arms a drag, which
// move starts it and what ends it. The list view feeds it the mouse's events with the text of the
// item pressed on, selects the item a press armed the gesture on, and starts the drag it answers.
//
// A left press (or double-click) on an item arms the gesture with the item's whole text, however
// little of it the item shows; a move more than the threshold from the press point then starts
// the drag. Starting it ends the gesture: the drag is modal, and a new press is needed for the
// next one. The release of any button, a left press beside the items, or the list emptied ends it
// too. The press of another button leaves the gesture as it is: the right button's is for the
// item's menu, and never arms a drag.
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// The move that starts a drag, in pixels at 96 DPI.
inline constexpr int kDragThreshold96 = 5;

// The threshold at dpi, scaled as Win32's MulDiv scales it: 8 pixels at 150 % (144 DPI).
int DragThreshold(unsigned dpi);

// Whether a move to (x, y) has gone more than threshold pixels from the press point in X or in Y
// (not from the previous move).
bool MovedPastThreshold(int pressX, int pressY, int x, int y, int threshold);

class DragGesture {
public:
    // A press at (x, y) of the list: of the left button or another. item: the whole text of the
    // item pressed on, or nothing beside the items. True when the press armed the gesture.
    bool Press(bool left, int x, int y, std::optional<std::u16string_view> item);

    // A move to (x, y) with the list at dpi. True when it starts the drag, of Text(); the gesture
    // is over by then. An item whose text is empty has nothing to drag.
    bool Move(int x, int y, unsigned dpi);

    // A button released.
    void Release() { armed_ = false; }

    // The list emptied: nothing armed, no text kept.
    void Reset();

    // The text of the item the last press armed the gesture on.
    const std::u16string& Text() const { return text_; }

private:
    std::u16string text_;
    int pressX_ = 0, pressY_ = 0;
    bool armed_ = false;
};

}  // namespace ostrel
