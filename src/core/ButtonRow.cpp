/*
 * Integer layout arithmetic without stored state: FitButtonRow's boxes can feed RestOfRow, whose
 * width SplitRest can divide.
 */
#include "core/ButtonRow.h"

#include <algorithm>

namespace ostrel {

std::vector<ButtonBox> FitButtonRow(const std::vector<ButtonBox>& given, const std::vector<int>& needed)
{
    std::vector<ButtonBox> boxes = given;
    int shift = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i].left += shift;
        // A button with no entry in needed keeps its width.
        const int grow = i < needed.size() ? std::max(0, needed[i] - boxes[i].width) : 0;
        boxes[i].width += grow;
        // A first button growing from 50 to 70 moves the next from 60 to 80.
        shift += grow;
    }
    return boxes;
}

ButtonBox RestOfRow(const std::vector<ButtonBox>& buttons, int rowWidth, int gap, int margin, int height)
{
    int left = margin, top = margin, rowHeight = height;
    if (!buttons.empty()) {
        left = 0;
        for (const ButtonBox& b : buttons) left = std::max(left, b.left + b.width);
        left += gap;
        top = buttons.front().top;
        rowHeight = buttons.front().height;
    }
    return {left, top + (rowHeight - height) / 2, std::max(0, rowWidth - margin - left), height};
}

RestSplit SplitRest(int rest, int labelWidth, int minBox, int gap)
{
    rest = std::max(0, rest);
    if (rest >= minBox + gap + labelWidth) return {rest - gap - labelWidth, labelWidth};
    // With minBox 100, gap 10 and labelWidth 60, rest 150 gives the label 40; rest 105 all goes to
    // the box.
    const int label = rest - minBox - gap;
    if (label <= 0) return {rest, 0};
    return {minBox, label};
}

}  // namespace ostrel
