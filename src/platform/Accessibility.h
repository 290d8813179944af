#pragma once
// Names for screen readers (Narrator, NVDA) where a control has none of its own: an edit takes its
// accessible name from a static text before it, and the search box has none.
#include "platform/Win.h"

namespace ostrel::win {

// Gives the control hwnd the accessible name (or, with nullptr, takes back the name given), through
// the system's annotation service (IAccPropServices on OLE's thread). False where the service
// cannot be had: the control then keeps the name it had.
// Wine: some versions have no annotation service.
using AccessibleNamer = bool (*)(HWND hwnd, const wchar_t* name);
bool NameForScreenReaders(HWND hwnd, const wchar_t* name);

// What names controls: NameForScreenReaders unless a test put a stand-in in its place.
extern AccessibleNamer accessibleNamer;

}  // namespace ostrel::win
