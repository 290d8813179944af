/*
 * Runs SearchBoxKeyAction over a table of key presses in the search box and compares the action it
 * returns. A row gives the key and four flags, and its description is printed when the row fails.
 * Either IME flag alone is enough to give None, while an empty box changes Escape from Clear to
 * Hide and leaves Enter at ToResults.
 */
#include "core/SearchKeys.h"

#include <gtest/gtest.h>

using ostrel::SearchBoxAction;
using ostrel::SearchBoxKey;

TEST(SearchBoxKeyAction, TheImesKeysAreNeverThePalettes)
{
    using enum SearchBoxKey;
    using A = SearchBoxAction;
    struct Case {
        const char* what;
        SearchBoxKey key;
        // Order matters, as the rows fill these by position: {Enter, false, false, true, false} is
        // a repeated Enter in a box with text.
        bool composing, processKey, repeated, empty;
        SearchBoxAction expected;
    } cases[] = {
        {"Enter: to the results", Enter, false, false, false, false, A::ToResults},
        {"Down: to the results", Down, false, false, false, false, A::ToResults},
        {"Enter in an empty box: to the category's snippets", Enter, false, false, false, true, A::ToResults},
        {"a held Enter's repeats", Enter, false, false, true, false, A::None},
        {"Escape with text: cleared", Escape, false, false, false, false, A::Clear},
        {"Escape in an empty box: hidden", Escape, false, false, false, true, A::Hide},
        {"the Enter that confirms a conversion", Enter, true, false, false, false, A::None},
        {"Enter taken by the IME (VK_PROCESSKEY)", Enter, false, true, false, false, A::None},
        {"Escape that cancels a composition", Escape, true, false, false, false, A::None},
        {"Down in the IME's candidate list", Down, true, true, false, false, A::None},
        {"any other key is the edit's", Other, false, false, false, false, A::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ostrel::SearchBoxKeyAction(c.key, c.composing, c.processKey, c.repeated, c.empty), c.expected)
            << c.what;
}
