#pragma once
// A file whose path the system also gives in short (8.3) names, for the code that compares paths
// in their long forms.
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::test {

struct TwoNames {
    std::wstring longPath;
    std::wstring shortPath;
};

// Makes "A long folder name\Ostrel program.exe" (empty) in folder; the test fails when the system
// gives it no short name.
inline TwoNames MakeFileWithShortName(const TempFolder& folder)
{
    folder.MakeFolder(L"A long folder name\\");
    folder.Write(L"A long folder name\\Ostrel program.exe", "");
    TwoNames names{folder.Path() + L"A long folder name\\Ostrel program.exe", {}};
    wchar_t shortPath[MAX_PATH]{};
    const DWORD n = ::GetShortPathNameW(names.longPath.c_str(), shortPath, MAX_PATH);
    names.shortPath.assign(shortPath, n < MAX_PATH ? n : 0);
    EXPECT_FALSE(names.shortPath.empty() || names.shortPath == names.longPath) << "the system gave no short name";
    return names;
}

}  // namespace ostrel::test
