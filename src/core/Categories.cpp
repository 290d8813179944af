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
    // Binary search for the first name not below the new one.
    size_t lo = 0, hi = names_.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (compare_(names_[mid], name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < names_.size() && compare_(names_[lo], name) == 0) return false;
    names_.insert(names_.begin() + static_cast<std::ptrdiff_t>(lo), std::move(name));
    return true;
}

}  // namespace ostrel
