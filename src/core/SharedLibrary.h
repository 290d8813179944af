#pragma once
// Shared libraries: folders of a team's snippets (a share, a mapped drive, a synced folder) read
// beside the user's own template root and never written. Their names as Ostrel.ini gives them,
// the names their categories show under, and the one notice of those that cannot be read.
#include "core/Ini.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ostrel {

// The folders of the [Library] keys Shared1, Shared2 ... in the order of their numbers (any
// number present counts, gaps included; of two keys with one number the first), blank values
// left out, a value in double quotes taken without them, each ending in a backslash. A folder's
// name may hold ";" (only a line that starts with one is a comment).
std::vector<std::u16string> ParseSharedFolders(const IniFile& ini);
// The number of a key "Shared<digits>" (1 or more), or 0 for any other key.
unsigned long SharedKeyNumber(std::u16string_view key);

// The name a shared folder (ending in a backslash) is shown under: its last component without
// its order prefix; a drive's root by its drive ("S:"), a share's root (\\server\share\) by the
// share's name; a name longer than kSharedNameShown cut with an ellipsis, so that the category
// beside it stays in sight.
inline constexpr size_t kSharedNameShown = 40;
std::u16string SharedRootName(const std::u16string& root);

// The display name of a category (already without its order prefix) of the shared folder root.
std::u16string SharedCategoryDisplayName(const std::u16string& root, const std::u16string& category);

// A shared folder that could not be read, and the system's reason.
struct SharedRootFailure {
    std::u16string root;
    std::u16string reason;
};
// The notice of the shared folders that could not be read, all of them in one text of at most
// `limit` characters (a balloon's): each path shortened in its middle, and shorter the more there
// are; what still does not fit is cut at the end. Empty when there are none.
std::u16string SharedFailureNotice(const std::vector<SharedRootFailure>& failures, size_t limit = 255);

// A path shortened in its middle to at most limit characters (at least 3), its start and its end
// kept around an ellipsis; a path that fits is returned as it is.
std::u16string ShortenedInMiddle(const std::u16string& path, size_t limit);

// Whether a path names a folder on another computer by its UNC form (\\server\share\...,
// \\?\UNC\server\...); the device paths \\?\C:\ and \\.\ are not.
bool IsUncPath(const std::u16string& path) noexcept;

}  // namespace ostrel
