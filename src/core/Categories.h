#pragma once
// From the folder names inside the template root to the ordered categories.
#include <functional>
#include <set>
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

// A list of names kept sorted by a comparison (<0, 0, >0). Each name goes in at its sorted place
// as it arrives; a name that compares equal to one already present is dropped, so of two such
// names the first one added stays. A tree, not a vector: a folder of many thousand files adds
// each name without moving the ones after it.
class SortedNameList {
public:
    using Compare = std::function<int(const std::u16string&, const std::u16string&)>;

    explicit SortedNameList(Compare compare) : compare_(std::move(compare)), names_(Less{&compare_}) {}
    SortedNameList(const SortedNameList&) = delete;  // the tree refers to compare_
    SortedNameList& operator=(const SortedNameList&) = delete;

    // False when the name was dropped as equal to one already present.
    bool Add(std::u16string name);
    // The names in order, moved out: the list is empty afterwards.
    std::vector<std::u16string> TakeNames();

private:
    struct Less {
        const Compare* compare;
        bool operator()(const std::u16string& a, const std::u16string& b) const { return (*compare)(a, b) < 0; }
    };
    Compare compare_;
    std::set<std::u16string, Less> names_;
};

}  // namespace ostrel
