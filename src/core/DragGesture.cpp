#include "core/DragGesture.h"

#include "core/Dpi.h"

namespace ostrel {

int DragThreshold(unsigned dpi)
{
    return ScaleDpi(kDragThreshold96, dpi);
}

bool MovedPastThreshold(int pressX, int pressY, int x, int y, int threshold)
{
    // Compared as 64-bit values, so that no pair of 32-bit positions can overflow.
    auto far = [threshold](long long a, long long b) { return (a > b ? a - b : b - a) > threshold; };
    return far(x, pressX) || far(y, pressY);
}

bool DragGesture::Press(bool left, int x, int y, std::optional<std::u16string_view> item)
{
    if (!left) return false;
    if (!item) {
        Reset();
        return false;
    }
    text_ = std::u16string(*item);
    pressX_ = x;
    pressY_ = y;
    armed_ = true;
    return true;
}

bool DragGesture::Move(int x, int y, unsigned dpi)
{
    if (!armed_ || text_.empty() || !MovedPastThreshold(pressX_, pressY_, x, y, DragThreshold(dpi))) return false;
    armed_ = false;
    return true;
}

void DragGesture::Reset()
{
    text_.clear();
    armed_ = false;
}

}  // namespace ostrel
