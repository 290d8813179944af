#pragma once
// From the folder names inside the template root to the ordered categories.
#include <functional>
#include <string>
#include <vector>

namespace ostrel {

struct Category {
    std::u16string folderName;   // the folder's name, order prefix included
    std::u16string displayName;  // the name without its order prefix
    std::u16string folderPath;   // template root + folder name + "\", the full path of the folder
};

// The categories for folder names already in category order, under a root that ends with "\".
std::vector<Category> MakeCategories(const std::vector<std::u16string>& folderNames, const std::u16string& root);

// Names put in order by a comparison (<0, 0, >0); of names that compare equal only the first one
// added is kept. The names are gathered first and ordered once: a folder of many thousand files
// costs n log n comparisons and no moving of names already in place.
class SortedNameList {
public:
    using Compare = std::function<int(const std::u16string&, const std::u16string&)>;

    explicit SortedNameList(Compare compare) : compare_(std::move(compare)) {}

    void Add(std::u16string name) { names_.push_back(std::move(name)); }
    // The names in order, moved out: the list is empty afterwards.
    std::vector<std::u16string> TakeNames();

private:
    Compare compare_;
    std::vector<std::u16string> names_;
};

}  // namespace ostrel
