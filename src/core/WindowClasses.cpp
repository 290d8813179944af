/*
 * Finds a window's traits by a linear search of the known classes, with defaults otherwise.
 */
#include "core/WindowClasses.h"

#include "core/AsciiCase.h"

namespace ostrel {

WindowTraits TraitsOfWindowClass(std::u16string_view windowClass)
{
    for (const KnownWindowClass& known : kKnownWindowClasses)
        if (EqualsIgnoringAsciiCase(windowClass, known.name)) return known.traits;
    return {};
}

}  // namespace ostrel
