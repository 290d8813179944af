// Which files the background reading for the search reads, and when a show reads again. Windows'
// cloud files and a folder that cannot be watched do not exist under Wine: these tables are where
// the decisions are checked.
#include "core/SearchReading.h"

#include <gtest/gtest.h>

using ostrel::SearchSkip;

TEST(SearchReading, LeavesOutFilesNotOnThisComputerAndFilesOverTheLimit)
{
    constexpr uint32_t kNormal = 0x80, kArchive = 0x20, kReadOnly = 0x01, kPinned = 0x00080000;
    struct Case {
        uint32_t attributes;
        uint64_t size;
        SearchSkip skip;
    } cases[] = {
        {kNormal, 100, SearchSkip::None},
        {kArchive | kReadOnly, 0, SearchSkip::None},
        {kArchive | kPinned, 100, SearchSkip::None},  // kept on this computer by the user
        {kArchive | ostrel::kAttributeRecallOnDataAccess, 100, SearchSkip::NotLocal},  // OneDrive online-only
        {kArchive | ostrel::kAttributeRecallOnOpen, 100, SearchSkip::NotLocal},
        {kArchive | ostrel::kAttributeOffline, 100, SearchSkip::NotLocal},
        {kArchive | ostrel::kAttributeRecallOnDataAccess, uint64_t{1} << 30, SearchSkip::NotLocal},
        {kNormal, ostrel::kSearchFileLimit, SearchSkip::None},
        {kNormal, ostrel::kSearchFileLimit + 1, SearchSkip::TooLarge},
        {kNormal, uint64_t{1} << 30, SearchSkip::TooLarge},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ostrel::SkipForSearch(c.attributes, c.size), c.skip) << std::hex << c.attributes << " " << c.size;
}

TEST(SearchReading, AShowReadsAgainAfterAChangeOrAMinuteWhenNothingCanBeWatched)
{
    struct Case {
        bool watched, changed;
        uint64_t sinceMs;
        bool reread;
    } cases[] = {
        {true, false, 0, false},         {true, false, 3'600'000, false}, {true, true, 0, true},
        {false, false, 0, false},        {false, false, 59'999, false},   {false, false, 60'000, true},
        {false, false, 3'600'000, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ostrel::RereadAtShow(c.watched, c.changed, c.sinceMs), c.reread)
            << c.watched << c.changed << " " << c.sinceMs;
}
