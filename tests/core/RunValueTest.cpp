#include "core/RunValue.h"

#include <gtest/gtest.h>

#include <iterator>

using ostrel::RunValueFor;
using ostrel::RunValueNames;

TEST(RunValue, IsTheExecutablesPathInQuotes)
{
    EXPECT_EQ(RunValueFor(u"C:\\Program Files\\Ostrel\\Ostrel.exe"), u"\"C:\\Program Files\\Ostrel\\Ostrel.exe\"");
}

// Whether the settings window's sign-in box shows checked: the Run value names this executable.
TEST(RunValue, NamesThisExecutableWhateverTheQuotesCaseAndArguments)
{
    constexpr std::u16string_view exe = u"C:\\Program Files\\Ostrel\\Ostrel.exe";
    // The platform's long form of a path: here only the one short name it knows.
    const auto longPath = [](std::u16string_view path) {
        if (path == u"C:\\PROGRA~1\\Ostrel\\Ostrel.exe")
            return std::u16string(u"C:\\Program Files\\Ostrel\\Ostrel.exe");
        return std::u16string(path);
    };
    struct Case {
        std::u16string_view value;
        bool names;
    } cases[] = {
        {u"\"C:\\Program Files\\Ostrel\\Ostrel.exe\"", true},
        {u"\"c:\\program files\\ostrel\\OSTREL.EXE\"", true},
        {u"\"C:\\Program Files\\Ostrel\\Ostrel.exe\" /background", true},
        {u"  \"C:\\Program Files\\Ostrel\\Ostrel.exe\"", true},
        {u"\"C:\\Program Files\\Ostrel\\Ostrel.exe", true},  // no closing quote
        {u"C:\\Program Files\\Ostrel\\Ostrel.exe", true},
        {u"C:\\Program Files\\Ostrel\\Ostrel.exe \t", true},
        {u"\"C:\\PROGRA~1\\Ostrel\\Ostrel.exe\"", true},
        // Unquoted, the whole value is the path: with an argument it is another file.
        {u"C:\\Program Files\\Ostrel\\Ostrel.exe /background", false},
        // Another copy, a path that only starts as this one's, nothing.
        {u"\"D:\\Tools\\Ostrel\\Ostrel.exe\"", false},
        {u"\"C:\\Program Files\\Ostrel\\Ostrel.exe.bak\"", false},
        {u"\"C:\\Program Files\\Ostrel\"\\Ostrel.exe", false},
        {u"", false},
        {u"\"\"", false},
        {u"   ", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RunValueNames(cases[i].value, exe, longPath), cases[i].names);
    }
}
