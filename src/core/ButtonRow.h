#pragma once
// A row of buttons laid out from their given places, widened where a caption needs more room
// than the given width (a wider substitute font, a larger text scale).
#include <vector>

namespace ostrel {

struct ButtonBox {
    int left, top, width, height;
    bool operator==(const ButtonBox&) const = default;
};

// The boxes, left to right as given, with each button at least as wide as its needed width.
// A button that grows pushes every button to its right along by as much, so that the gaps
// between neighbours stay as given; where every caption fits, the given boxes stand.
std::vector<ButtonBox> FitButtonRow(const std::vector<ButtonBox>& given, const std::vector<int>& needed);

// The room right of a row of buttons in a row rowWidth wide, for controls that take the rest of
// it (a search box): from gap after the right end of the buttons to margin before the row's end,
// height high and centred on the buttons' height. Never less than 0 wide; with no buttons it
// starts at margin.
ButtonBox RestOfRow(const std::vector<ButtonBox>& buttons, int rowWidth, int gap, int margin, int height);

// The rest of a row (rest wide) shared by a box and a label right of it, gap apart: the label gets
// its full width while the box keeps at least minBox; below that the label yields first (down to
// nothing), and only then the box.
struct RestSplit {
    int box, label;
    bool operator==(const RestSplit&) const = default;
};
RestSplit SplitRest(int rest, int labelWidth, int minBox, int gap);

}  // namespace ostrel
