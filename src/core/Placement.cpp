#include "core/Placement.h"

#include <algorithm>

namespace ostrel {

namespace {

// The start of a span of the given length placed at want within [low, high): as close to want
// as keeps it inside, or at low when it is longer than the room.
int PlaceSpan(int want, int length, int low, int high)
{
    return std::max(low, std::min(want, high - length));
}

}  // namespace

Point PlacePalette(Point cursor, Size window, Area workArea)
{
    return {PlaceSpan(cursor.x, window.width, workArea.left, workArea.right),
            PlaceSpan(cursor.y, window.height, workArea.top, workArea.bottom)};
}

}  // namespace ostrel
