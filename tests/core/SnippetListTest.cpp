/*
 * Checks a list that hands back snippet texts by number, the file names and paths kept beside
 * them, the test for a text file's extension, and the buffer of names used alone. Known entries of
 * mixed lengths go in and are read back by index, so a neighbour disturbed by a later add, a
 * removal or a clear would show up as a mismatch.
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
        // Lengths run from 8 to 44 units and start over every 37 texts: i = 36 gives 44 units, i =
        // 37 gives 8 again.
        std::u16string text = u"snippet " + std::u16string(static_cast<size_t>(i % 37), u'あ');
        // Hits i = 999, 1999 and so on to 4999, so the last text added is a huge one of 104,999
        // units, and that is what RemoveLast takes away below.
        if (i % 1000 == 999) text = std::u16string(100000 + static_cast<size_t>(i), u'x');
        if (i % 500 == 3) text.clear();
        list.Add(text);
        // Moved only after the list has been given the text; the other order would add a
        // moved-from string.
        added.push_back(std::move(text));
    }
    ASSERT_EQ(list.Size(), added.size());
    for (size_t i = 0; i < added.size(); ++i) ASSERT_EQ(list.Text(i), added[i]) << i;
    EXPECT_TRUE(list.Has(added.size() - 1));
    EXPECT_FALSE(list.Has(added.size()));

    list.RemoveLast();
    list.Add(u"replaced"sv);
    EXPECT_EQ(list.Text(added.size() - 1), u"replaced");
    EXPECT_EQ(list.Text(added.size() - 2), added[added.size() - 2]);

    // A huge text handed over is kept as it is, not copied.
    std::u16string huge(1'000'000, u'h');
    // The address has to be taken before the move; finding it again in the list shows that the
    // buffer itself changed hands.
    const char16_t* hugeData = huge.data();
    list.Add(std::move(huge));
    EXPECT_EQ(list.Text(list.Size() - 1).data(), hugeData);
    EXPECT_EQ(list.Text(list.Size() - 1).size(), 1'000'000u);
    std::u16string small = u"small";
    list.Add(std::move(small));
    EXPECT_EQ(list.Text(list.Size() - 1), u"small");
    // Adding a small text after the huge one must leave the huge one's buffer where it was.
    EXPECT_EQ(list.Text(list.Size() - 2).data(), hugeData);

    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    list.Add(u"after clear"sv);
    EXPECT_EQ(list.Text(0), u"after clear");
}

// Each text keeps the name of its file beside it, short and huge texts alike; the path is the
// folder's followed by the name, and nothing where no name was given.
TEST(SnippetList, KeepsTheFileNameBesideEachText)
{
    SnippetList list;
    list.SetFolder(u"C:\\Templates\\01_挨拶\\");
    list.Add(u"short"sv, u"a.txt");
    list.Add(std::u16string(200000, u'x'), u"長い.TXT");
    list.Add(u"nameless"sv);
    for (int i = 0; i < 3000; ++i) list.Add(std::u16string(40, u'y'), u"n" + std::u16string(i % 50, u'n') + u".txt");
    EXPECT_EQ(list.Name(0), u"a.txt");
    EXPECT_EQ(list.FilePath(0), u"C:\\Templates\\01_挨拶\\a.txt");
    EXPECT_EQ(list.Text(1).size(), 200000u);
    EXPECT_EQ(list.FilePath(1), u"C:\\Templates\\01_挨拶\\長い.TXT");
    EXPECT_EQ(list.Name(2), u"");
    EXPECT_EQ(list.FilePath(2), u"");
    // Three entries were added before the loop, so its names start at index 3.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(list.Name(3 + static_cast<size_t>(i)), u"n" + std::u16string(i % 50, u'n') + u".txt");

    // A new category: the texts go, the folder is set anew.
    list.Clear();
    list.SetFolder(u"D:\\b\\");
    list.Add(u"t"sv, u"b.txt");
    EXPECT_EQ(list.FilePath(0), u"D:\\b\\b.txt");
}

TEST(SnippetList, OnlyTheTxtExtensionIsATextFile)
{
    struct Case {
        std::u16string_view name;
        bool txt;
    };
    // The last four units decide, whatever their ASCII case: a bare ".txt" passes, while ".txt"
    // followed by anything more fails.
    for (const Case& c : {Case{u"a.txt", true}, Case{u"NOTE.TXT", true}, Case{u"C:\\t\\メモ.Txt", true},
                          Case{u"a.txt1", false}, Case{u"a.txtx", false}, Case{u"a.tx", false}, Case{u".txt", true},
                          Case{u"a.txt.lnk", false}, Case{u"", false}})
        EXPECT_EQ(HasTxtExtension(c.name), c.txt) << std::string(c.name.begin(), c.name.end());
}

TEST(SnippetList, NamesAreKeptByNumberInOneBuffer)
{
    NameList names;
    for (int i = 0; i < 1000; ++i) names.Add(std::u16string(static_cast<size_t>(i % 7), u'名') + u".txt");
    names.Add(u""sv);
    names.Add(u"gone.txt"sv);
    // Takes back "gone.txt" alone, so the empty name before it stays as number 1000 and the size
    // is 1001.
    names.RemoveLast();
    names.ShrinkToFit();
    ASSERT_EQ(names.Size(), 1001u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(names[static_cast<size_t>(i)], std::u16string(static_cast<size_t>(i % 7), u'名') + u".txt");
    EXPECT_EQ(names[1000], u"");
    // Names are 4 to 10 units long; the bound allows each 4 bytes for a number and 22 for 11
    // units, 26,090 bytes in all with the 64 spare.
    EXPECT_LT(names.MemoryBytes(), 1001 * (sizeof(uint32_t) + 11 * sizeof(char16_t)) + 64);
}
