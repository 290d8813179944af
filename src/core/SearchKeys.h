#pragma once
// What a key does in the search box, free of any platform call. Keys that arrive while the IME
// holds a composition open are the IME's: the Enter that confirms a conversion inserts nothing
// and moves nothing.
namespace ostrel {

enum class SearchBoxKey { Enter, Down, Escape, Other };

enum class SearchBoxAction {
    None,       // the edit's own (or the IME's): nothing of the palette's
    ToResults,  // the focus to the list, its first result selected
    Clear,      // the box emptied (which shows the category again)
    Hide,       // the palette hidden, as Escape elsewhere does
};

// composing: a composition is open; processKey: the key came as VK_PROCESSKEY (the IME took it);
// repeated: an auto-repeat of a held key.
SearchBoxAction SearchBoxKeyAction(SearchBoxKey key, bool composing, bool processKey, bool repeated, bool boxEmpty);

}  // namespace ostrel
