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
    const bool added = names_.insert(std::move(name)).second;
    stale_ = stale_ || added;
    return added;
}

const std::vector<std::u16string>& SortedNameList::Names() const
{
    if (stale_) {
        ordered_.assign(names_.begin(), names_.end());
        stale_ = false;
    }
    return ordered_;
}

}  // namespace ostrel
