#pragma once
// Unit FrequentRow: the grid's row 「よく使う」, the snippets the user used most, each read from its
// file as it is now (a file gone, or one that cannot be read, is left out; one changed shows its
// new text), each captioned with its category's name as a search's result is.
#include "core/SnippetList.h"

#include <functional>
#include <string>
#include <vector>

namespace ostrel {

// The caption of a category folder (ending in a backslash): the name its grid row shows.
using CaptionOf = std::function<std::u16string(const std::u16string& folder)>;

// Empties list and fills it with the files at paths (full paths), in their order (the most used
// first): list's folder is empty and each name is the whole path, so that an item's file is its
// path as for any category.
void LoadFrequent(SnippetList& list, const std::vector<std::u16string>& paths, const CaptionOf& captionOf);

}  // namespace ostrel
