#pragma once
// Whether the program runs from a folder that an archive program made to open a file of a zip (or
// another archive) in place: a temporary copy under the user's temporary folder, removed with
// everything written next to it once the archive's window closes or the program ends.
#include <string_view>

namespace ostrel {

// How an archive program names the folder it extracts into: the prefix, then (when numbered) one
// or more digits and "_", then anything, then the suffix. Letters compare without ASCII case.
struct ExtractionFolderPattern {
    std::u16string_view prefix;
    bool numbered;
    std::u16string_view suffix;
};
inline constexpr ExtractionFolderPattern kExtractionFolders[] = {
    {u"Temp", true, u".zip"},  // Windows Explorer: Temp1_Ostrel.zip
    {u"7zO", false, u""},      // 7-Zip: 7zO8A3C1F2E
    {u"Rar$EX", false, u""},   // WinRAR: Rar$EXa1234.5678
};

// Whether one folder's name (no backslash) is named as one of kExtractionFolders.
bool IsExtractionFolderName(std::u16string_view name) noexcept;

// Whether exeFolder lies inside tempFolder below a folder named as an archive program's
// extraction folder (that folder itself or one deeper). Both are full long paths, each with or
// without its trailing backslash; they compare without ASCII case.
bool InsideArchiveExtraction(std::u16string_view exeFolder, std::u16string_view tempFolder) noexcept;

}  // namespace ostrel
