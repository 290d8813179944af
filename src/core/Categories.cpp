#include "core/Categories.h"

#include "core/OrderPrefix.h"

namespace ostrel {

std::vector<Category> MakeCategories(const std::vector<std::u16string>& folderNames, const std::u16string& root)
{
    std::vector<Category> categories;
    categories.reserve(folderNames.size());
    for (const auto& name : folderNames) categories.push_back({name, StripOrderPrefix(name), root + name + u"\\"});
    return categories;
}

bool SortedNameList::Add(std::u16string name)
{
    return names_.insert(std::move(name)).second;
}

std::vector<std::u16string> SortedNameList::TakeNames()
{
    std::vector<std::u16string> names;
    names.reserve(names_.size());
    while (!names_.empty()) names.push_back(std::move(names_.extract(names_.begin()).value()));
    return names;
}

}  // namespace ostrel
