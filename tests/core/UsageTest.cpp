// The record of what a user inserts (UsageTable): the score each use adds and time takes away, the
// bound on its size, and its file's text read and written.
#include "core/Usage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace ostrel;

namespace {

const std::u16string kRoot = u"C:\\x\\Templates\\";

std::string Line(std::string root, std::string relative, std::string score, std::string day)
{
    return root + "\t" + relative + "\t" + score + "\t" + day + "\n";
}

const std::string kHeader = std::string(kUsageHeader) + "\n";

}  // namespace

TEST(UsageTable, EachUseAddsOneToTheScoreThatHalvesInThirtyDays)
{
    UsageTable table;
    EXPECT_EQ(table.ScoreAt(kRoot, u"01_挨拶\\1.txt", 100), 0);
    EXPECT_TRUE(table.Use(kRoot, u"01_挨拶\\1.txt", 100));
    EXPECT_TRUE(table.Use(kRoot, u"01_挨拶\\1.txt", 100));
    EXPECT_DOUBLE_EQ(table.ScoreAt(kRoot, u"01_挨拶\\1.txt", 100), 2);
    EXPECT_DOUBLE_EQ(table.ScoreAt(kRoot, u"01_挨拶\\1.txt", 130), 1);
    EXPECT_DOUBLE_EQ(table.ScoreAt(kRoot, u"01_挨拶\\1.txt", 160), 0.5);
    // A use 30 days later: what is left, plus one.
    EXPECT_TRUE(table.Use(kRoot, u"01_挨拶\\1.txt", 130));
    EXPECT_DOUBLE_EQ(table.ScoreAt(kRoot, u"01_挨拶\\1.txt", 130), 2);
    // A clock set back takes nothing away and gives nothing.
    EXPECT_DOUBLE_EQ(table.ScoreAt(kRoot, u"01_挨拶\\1.txt", 120), 2);
    EXPECT_TRUE(table.Use(kRoot, u"01_挨拶\\1.txt", 120));
    EXPECT_DOUBLE_EQ(table.ScoreAt(kRoot, u"01_挨拶\\1.txt", 130), 3);

    // Names alike but for ASCII case are one snippet, spelled as last used; other roots are others.
    EXPECT_TRUE(table.Use(u"c:\\X\\templates\\", u"01_挨拶\\1.TXT", 130));
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.Entries()[0].relative, u"01_挨拶\\1.TXT");
    EXPECT_DOUBLE_EQ(table.ScoreAt(kRoot, u"01_挨拶\\1.txt", 130), 4);
    EXPECT_EQ(table.ScoreAt(u"D:\\Templates\\", u"01_挨拶\\1.txt", 130), 0);
    // Full-width letters are not ASCII: another name.
    EXPECT_EQ(table.ScoreAt(kRoot, u"01_挨拶\\１.txt", 130), 0);
}

TEST(UsageTable, NamesTheFileCannotHoldAreNotRecorded)
{
    UsageTable table;
    for (std::u16string_view bad : {u"", u"a\tb.txt", u"a\nb.txt", u"a\rb.txt", u"\xD800.txt", u"x\xDC00"}) {
        EXPECT_FALSE(table.Use(kRoot, bad, 1));
        EXPECT_FALSE(table.Use(bad, u"1.txt", 1));
    }
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_TRUE(table.Use(kRoot, u"絵文字\xD83D\xDE00.txt", 1));  // a pair is a character
}

TEST(UsageTable, KeepsTheEntriesOfTheHighestScoreNowAndGivesTheTopInOrder)
{
    UsageTable table;
    // Each used once on its own day: the later the day, the higher its score now.
    for (int i = 0; i < static_cast<int>(kUsageLimit); ++i)
        table.Use(kRoot, u"a\\" + std::u16string(1, static_cast<char16_t>(u'一' + i)), 1000 + i);
    table.Use(kRoot, u"old.txt", 1000);  // the 2,001st, as old as the oldest
    table.Use(kRoot, u"new.txt", 5000);
    EXPECT_EQ(table.Size(), kUsageLimit);
    EXPECT_EQ(table.ScoreAt(kRoot, u"a\\一", 5000), 0);  // the two oldest went
    EXPECT_EQ(table.ScoreAt(kRoot, u"old.txt", 5000), 0);
    EXPECT_GT(table.ScoreAt(kRoot, u"a\\丁", 5000), 0);
    EXPECT_DOUBLE_EQ(table.ScoreAt(kRoot, u"new.txt", 5000), 1);

    // Top: highest first; equal scores, the one used last first, then the table's order.
    UsageTable small;
    small.Use(kRoot, u"a", 10);
    small.Use(kRoot, u"b", 10);
    small.Use(kRoot, u"b", 10);
    small.Use(kRoot, u"c", 40);  // 1 on day 40
    small.Use(kRoot, u"d", 10);
    small.Use(kRoot, u"d", 10);  // 2 on day 10 = 1 on day 40
    small.Use(kRoot, u"e", 40);
    std::u16string order;
    for (const UsageEntry& e : small.Top(10, 40)) order += e.relative;
    EXPECT_EQ(order, u"cebda");
    EXPECT_EQ(small.Top(2, 40).size(), 2u);
    small.Clear();
    EXPECT_TRUE(small.Top(5, 40).empty());
}

TEST(UsageFile, ReadsWhatItWritesAndRefusesAnyOtherText)
{
    UsageTable table;
    table.Use(kRoot, u"01_挨拶\\1.txt", 19000);
    table.Use(kRoot, u"01_挨拶\\1.txt", 19007);
    table.Use(u"\\\\server\\共有\\", u"a b\\ｶﾅ.txt", 19010);
    const std::string text = FormatUsage(table);
    EXPECT_EQ(text.substr(0, kHeader.size()), kHeader);
    const std::optional<UsageTable> read = ParseUsage(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read->Entries()[i].root, table.Entries()[i].root);
        EXPECT_EQ(read->Entries()[i].relative, table.Entries()[i].relative);
        EXPECT_EQ(read->Entries()[i].score, table.Entries()[i].score);  // exactly, every digit
        EXPECT_EQ(read->Entries()[i].last, table.Entries()[i].last);
    }
    EXPECT_EQ(FormatUsage(*read), text);
    EXPECT_EQ(FormatUsage(UsageTable()), kHeader);

    const std::string good = Line("C:\\T\\", "a\\1.txt", "2.5", "19000");
    const struct {
        const char* name;
        std::string bytes;
        size_t entries;  // SIZE_MAX: unreadable
    } rows[] = {
        {"header only", kHeader, 0},
        {"no final line break", kHeader + good.substr(0, good.size() - 1), 1},
        {"CR LF and a byte-order mark", "\xEF\xBB\xBF" + std::string(kUsageHeader) + "\r\n" + good, 1},
        {"a score in exponent form", kHeader + Line("C:\\T\\", "a", "1e-3", "0"), 1},
        {"empty file", "", SIZE_MAX},
        {"another program's text", "hello\n" + good, SIZE_MAX},
        {"another version", "Ostrel usage 2\n" + good, SIZE_MAX},
        {"header in other case", "ostrel usage 1\n" + good, SIZE_MAX},
        {"three fields", kHeader + "C:\\T\\\ta\\1.txt\t2.5\n", SIZE_MAX},
        {"five fields (a tab in a name)", kHeader + Line("C:\\T\\", "a\tb", "2.5", "19000"), SIZE_MAX},
        {"an empty line", kHeader + "\n" + good, SIZE_MAX},
        {"an empty name", kHeader + Line("C:\\T\\", "", "1", "1"), SIZE_MAX},
        {"a score in the locale's form", kHeader + Line("C:\\T\\", "a", "2,5", "1"), SIZE_MAX},
        {"a negative score", kHeader + Line("C:\\T\\", "a", "-1", "1"), SIZE_MAX},
        {"an endless score", kHeader + Line("C:\\T\\", "a", "inf", "1"), SIZE_MAX},
        {"not a number", kHeader + Line("C:\\T\\", "a", "nan", "1"), SIZE_MAX},
        {"a day with a fraction", kHeader + Line("C:\\T\\", "a", "1", "1.5"), SIZE_MAX},
        {"a negative day", kHeader + Line("C:\\T\\", "a", "1", "-1"), SIZE_MAX},
        {"a day too far", kHeader + Line("C:\\T\\", "a", "1", "2147483648"), SIZE_MAX},
        {"a space after the day", kHeader + Line("C:\\T\\", "a", "1", "1 "), SIZE_MAX},
        {"bytes that are not UTF-8", kHeader + Line("C:\\T\\", "\xFF", "1", "1"), SIZE_MAX},
        {"a snippet twice", kHeader + good + Line("c:\\t\\", "A\\1.TXT", "1", "1"), SIZE_MAX},
    };
    for (const auto& row : rows) {
        const std::optional<UsageTable> parsed = ParseUsage(row.bytes);
        if (row.entries == SIZE_MAX) {
            EXPECT_FALSE(parsed) << row.name;
        } else {
            ASSERT_TRUE(parsed) << row.name;
            EXPECT_EQ(parsed->Size(), row.entries) << row.name;
        }
    }

    // A file of more entries than kept: the best of them, at the latest day in it.
    std::string many = kHeader;
    for (size_t i = 0; i < kUsageLimit + 10; ++i)
        many += Line("C:\\T\\", std::to_string(i) + ".txt", std::to_string(i + 1), "100");
    const std::optional<UsageTable> bounded = ParseUsage(many);
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->Size(), kUsageLimit);
    EXPECT_EQ(bounded->ScoreAt(u"C:\\T\\", u"9.txt", 100), 0);
    EXPECT_EQ(bounded->ScoreAt(u"C:\\T\\", u"10.txt", 100), 11);
    EXPECT_EQ(bounded->Entries().front().relative, u"10.txt");  // the kept keep their order
}
