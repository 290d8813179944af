#include "core/ButtonRow.h"

#include <algorithm>

namespace ostrel {

std::vector<ButtonBox> FitButtonRow(const std::vector<ButtonBox>& given, const std::vector<int>& needed)
{
    std::vector<ButtonBox> boxes = given;
    int shift = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i].left += shift;
        const int grow = i < needed.size() ? std::max(0, needed[i] - boxes[i].width) : 0;
        boxes[i].width += grow;
        shift += grow;
    }
    return boxes;
}

}  // namespace ostrel
