/*
 * Builds category records in the order of the given folder names and, separately, turns gathered
 * names into a sorted list without duplicates when they are taken.
 */
#include "core/Categories.h"

#include "core/OrderPrefix.h"

#include <algorithm>

namespace ostrel {

std::vector<Category> MakeCategories(const std::vector<std::u16string>& folderNames, const std::u16string& root)
{
    std::vector<Category> categories;
    categories.reserve(folderNames.size());
    for (const auto& name : folderNames) categories.push_back({name, StripOrderPrefix(name), root + name + u"\\"});
    return categories;
}

std::vector<std::u16string> SortedNameList::TakeNames()
{
    std::vector<std::u16string> names = std::move(names_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    names_.clear();
    // Stable: of equal names the one added first stays first, and is the one kept.
    std::stable_sort(names.begin(), names.end(),
                     [&](const std::u16string& a, const std::u16string& b) { return compare_(a, b) < 0; });
    // unique drops only neighbours, so it relies on the sort by the same comparison.
    names.erase(std::unique(names.begin(), names.end(),
                            [&](const std::u16string& a, const std::u16string& b) { return compare_(a, b) == 0; }),
                names.end());
    return names;
}

}  // namespace ostrel
