/*
 * Turns one key press into an action from its arguments alone, keeping no state between calls.
 */
#include "core/SearchKeys.h"

namespace ostrel {

SearchBoxAction SearchBoxKeyAction(SearchBoxKey key, bool composing, bool processKey, bool repeated, bool boxEmpty)
{
    // Tested before the key, so Escape during a composition neither clears nor hides.
    if (composing || processKey) return SearchBoxAction::None;
    switch (key) {
        case SearchBoxKey::Enter:
        case SearchBoxKey::Down:
            return repeated ? SearchBoxAction::None : SearchBoxAction::ToResults;
        case SearchBoxKey::Escape:
            return boxEmpty ? SearchBoxAction::Hide : SearchBoxAction::Clear;
        case SearchBoxKey::Other:
            break;
    }
    return SearchBoxAction::None;
}

}  // namespace ostrel
