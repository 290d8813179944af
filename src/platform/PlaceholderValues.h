#pragma once
// What the placeholders of a snippet are filled in with on this computer: the user's date and time
// formats, the Japanese era date with the eras Windows keeps, and the clipboard's text.
#include "core/Placeholders.h"

#include <vector>

namespace ostrel::win {

// The Japanese eras Windows keeps (the registry key Eras under
// HKLM\SYSTEM\CurrentControlSet\Control\Nls\Calendars\Japanese), so that a new era needs no new
// program; the core's table where it keeps none.
std::vector<ostrel::Era> JapaneseEras();

// Each value read when its placeholder is met: the date and time as the user formats them
// (GetDateFormatEx, GetTimeFormatEx without seconds), the clipboard's text at that moment.
ostrel::PlaceholderValues SystemPlaceholderValues();

}  // namespace ostrel::win
