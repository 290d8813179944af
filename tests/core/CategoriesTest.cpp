// From folder names to ordered categories (MakeCategories), and names put in order (SortedNameList).
#include "core/Categories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

using namespace ostrel;

TEST(MakeCategories, StripsPrefixesAndBuildsEachFolderPath)
{
    // The names are deliberately out of order: the result must keep the input order, and a name
    // that is all prefix, "1-", still makes a category.
    const auto cats = MakeCategories({u"01_c", u"10_a", u"2_b", u"1-", u"Plain"}, u"C:\\App\\Templates\\");
    struct Want {
        const char16_t* folder;
        const char16_t* display;
    } want[] = {
        {u"01_c", u"c"}, {u"10_a", u"a"}, {u"2_b", u"b"}, {u"1-", u""}, {u"Plain", u"Plain"},
    };
    ASSERT_EQ(cats.size(), std::size(want));
    for (size_t i = 0; i < cats.size(); ++i) {
        EXPECT_EQ(cats[i].folderName, want[i].folder);
        EXPECT_EQ(cats[i].displayName, want[i].display);
        // The path is built from the full folder name, prefix included, since that is what exists
        // on disk.
        EXPECT_EQ(cats[i].folderPath, u"C:\\App\\Templates\\" + std::u16string(want[i].folder) + u"\\");
    }
    EXPECT_TRUE(MakeCategories({}, u"C:\\T\\").empty());
}

TEST(SortedNameList, OrdersTheNamesAndKeepsTheFirstOfEqualOnes)
{
    // ASCII case-insensitive comparison standing in for the locale's.
    SortedNameList list([](const std::u16string& a, const std::u16string& b) {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const int x = std::tolower(static_cast<int>(a[i])), y = std::tolower(static_cast<int>(b[i]));
            if (x != y) return x < y ? -1 : 1;
        }
        // When one name begins the other, the shorter goes first, so "A" precedes "ab"; 0 marks
        // two names as equal.
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    });
    // "a", "B" and "C" each come after an equal name, so the spellings "A", "b" and "c" stay.
    for (const char16_t* name : {u"b", u"A", u"c", u"a", u"B", u"ab", u"", u"C"}) list.Add(name);
    EXPECT_EQ(list.TakeNames(), (std::vector<std::u16string>{u"", u"A", u"ab", u"b", u"c"}));
    // Taking the names empties the list, so a second call finds nothing.
    EXPECT_TRUE(list.TakeNames().empty());
}
