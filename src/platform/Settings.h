#pragma once
// The palette's outer size, kept in "Ostrel.ini" beside the executable under [MainForm].
#include <string>

namespace ostrel::win {

struct WindowSize {
    int width;
    int height;
};

constexpr int kDefaultWidth = 650, kDefaultHeight = 350;

// The executable's folder followed by "Ostrel.ini".
std::wstring SettingsPath();

// Width and Height of [MainForm], each falling back to its default. A missing file gives the
// defaults; a file that exists but cannot be opened or read throws ostrel::Error.
WindowSize ReadSize(const std::wstring& path);

// Reads the file anew, sets Width and Height of [MainForm] and writes the whole file back in
// the encoding it had. The new content goes to a temporary file in the same folder that
// replaces the old file only once it is complete, so a failure (throwing ostrel::Error) leaves
// the old file as it was.
void WriteSize(const std::wstring& path, int width, int height);

}  // namespace ostrel::win
