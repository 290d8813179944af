// The category table behind the category grid: rows in the order appended, and a cursor.
#include "core/CategoryTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace ostrel;

TEST(CategoryTable, CutsNamesTo200UnitsAndKeepsEachRowsFolder)
{
    CategoryTable t;
    // One unit past the limit; the 200-unit row of y's sits exactly on it, so a cut one too early
    // or too late fails.
    const std::u16string longName(201, u'x');
    t.Append(u"Mail", u"C:\\T\\01_Mail\\");
    t.Append(u"Mail", u"C:\\T\\02_Mail\\");
    // The folder keeps all 201 units although the name is cut: a shortened path would point to
    // another folder.
    t.Append(longName, u"C:\\T\\" + longName + u"\\");
    t.Append(std::u16string(200, u'y'), u"C:\\T\\y\\");

    ASSERT_EQ(t.Count(), 4u);
    EXPECT_EQ(t.Name(0), u"Mail");
    EXPECT_EQ(t.Name(1), u"Mail");
    EXPECT_EQ(t.Folder(0), u"C:\\T\\01_Mail\\");
    EXPECT_EQ(t.Folder(1), u"C:\\T\\02_Mail\\");
    EXPECT_EQ(t.Name(2), longName.substr(0, 200));
    EXPECT_EQ(t.Folder(2), u"C:\\T\\" + longName + u"\\");
    EXPECT_EQ(t.Name(3), std::u16string(200, u'y'));
}

TEST(CategoryTable, CursorFollowsFirstAndMoveTo)
{
    CategoryTable t;
    EXPECT_TRUE(t.IsEmpty());
    // With no rows the current name and folder read as empty strings, and even row 0 is refused.
    EXPECT_EQ(t.CurrentName(), u"");
    EXPECT_EQ(t.CurrentFolder(), u"");
    EXPECT_FALSE(t.MoveTo(0));

    t.Append(u"a", u"R\\1_a\\");
    t.Append(u"b", u"R\\2_b\\");
    t.Append(u"c", u"R\\3_c\\");
    EXPECT_FALSE(t.IsEmpty());
    EXPECT_EQ(t.Cursor(), 2u);  // an appended row is current, as in a data set

    t.First();
    EXPECT_EQ(t.Cursor(), 0u);
    EXPECT_EQ(t.CurrentName(), u"a");
    EXPECT_EQ(t.CurrentFolder(), u"R\\1_a\\");

    EXPECT_TRUE(t.MoveTo(1));
    EXPECT_EQ(t.CurrentName(), u"b");
    EXPECT_EQ(t.CurrentFolder(), u"R\\2_b\\");
    // Three rows end at index 2, so 3 is one past the last. A refused move leaves the cursor where
    // it was.
    EXPECT_FALSE(t.MoveTo(3));
    EXPECT_EQ(t.Cursor(), 1u);
}
