#include "core/ArchiveFolder.h"

#include <gtest/gtest.h>

#include <iterator>

using ostrel::InsideArchiveExtraction;

TEST(InsideArchiveExtraction, OnlyAnArchiveProgramsFolderUnderTheTemporaryFolderCounts)
{
    constexpr std::u16string_view temp = u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\";
    struct Case {
        std::u16string_view exeFolder, tempFolder;
        bool inside;
    } cases[] = {
        // Each archive program's folder, directly under the temporary folder.
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\Temp1_Ostrel.zip\\", temp, true},
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\Temp12_Ostrel-1.2 (2).zip\\", temp, true},
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\7zO8A3C1F2E\\", temp, true},
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\Rar$EXa1234.5678\\", temp, true},
        // The zip's own folder one deeper; other case; without the trailing backslashes.
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\Temp1_x.zip\\Ostrel\\", temp, true},
        {u"c:\\users\\aiko\\appdata\\local\\temp\\TEMP3_OSTREL.ZIP\\", temp, true},
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\7ZO1\\Ostrel", u"C:\\Users\\Aiko\\AppData\\Local\\Temp", true},
        // Names that are not an archive program's.
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\Temp_x.zip\\", temp, false},
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\Tempx.zip\\", temp, false},
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\Temp1x.zip\\", temp, false},
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\Temp1_x.zip.old\\", temp, false},
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\my7zOstuff\\", temp, false},
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\Ostrel\\", temp, false},
        // Such a name outside the temporary folder, the temporary folder itself, a folder beside it
        // whose name starts as the temporary folder's does.
        {u"C:\\Tools\\Temp1_x.zip\\", temp, false},
        {u"D:\\Users\\Aiko\\AppData\\Local\\Temp\\Temp1_x.zip\\", temp, false},
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\", temp, false},
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp", temp, false},
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp2\\Temp1_x.zip\\", temp, false},
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp1_x.zip\\", temp, false},
        // No temporary folder known.
        {u"C:\\Users\\Aiko\\AppData\\Local\\Temp\\Temp1_x.zip\\", u"", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(InsideArchiveExtraction(cases[i].exeFolder, cases[i].tempFolder), cases[i].inside);
    }
}
