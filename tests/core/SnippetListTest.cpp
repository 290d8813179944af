/*
 * Takes one list through additions, removal of the last text, a string handed over by move and a
 * clear, checking by index what it gives back. A parallel vector holds the expected texts, so both
 * must grow in step.
 */
#include "core/SnippetList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ostrel;
using namespace std::string_view_literals;

TEST(SnippetList, KeepsEveryTextInOrderAcrossBlocksHugeTextsAndClears)
{
    SnippetList list;
    std::vector<std::u16string> added;
    // Short texts that fill several shared blocks, with huge ones and empty ones between them.
    for (int i = 0; i < 5000; ++i) {
        std::u16string text = u"snippet " + std::u16string(static_cast<size_t>(i % 37), u'あ');
        // True for i = 999, 1999 and so on to 4999, so the loop ends on a huge text of 104999
        // units.
        if (i % 1000 == 999) text = std::u16string(100000 + static_cast<size_t>(i), u'x');
        if (i % 500 == 3) text.clear();
        list.Add(text);
        added.push_back(std::move(text));
    }
    ASSERT_EQ(list.Size(), added.size());
    for (size_t i = 0; i < added.size(); ++i) ASSERT_EQ(list.Text(i), added[i]) << i;
    EXPECT_TRUE(list.Has(added.size() - 1));
    EXPECT_FALSE(list.Has(added.size()));

    // This drops the huge text from i = 4999, and the short replacement must take over its index.
    list.RemoveLast();
    list.Add(u"replaced"sv);
    EXPECT_EQ(list.Text(added.size() - 1), u"replaced");
    EXPECT_EQ(list.Text(added.size() - 2), added[added.size() - 2]);

    // A huge text handed over is kept as it is, not copied.
    std::u16string huge(1'000'000, u'h');
    // Read before the move, because huge gives up its buffer there.
    const char16_t* hugeData = huge.data();
    list.Add(std::move(huge));
    EXPECT_EQ(list.Text(list.Size() - 1).data(), hugeData);
    EXPECT_EQ(list.Text(list.Size() - 1).size(), 1'000'000u);
    std::u16string small = u"small";
    list.Add(std::move(small));
    EXPECT_EQ(list.Text(list.Size() - 1), u"small");
    // Adding another text must not relocate the huge one.
    EXPECT_EQ(list.Text(list.Size() - 2).data(), hugeData);

    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    list.Add(u"after clear"sv);
    EXPECT_EQ(list.Text(0), u"after clear");
}
