#pragma once
// The template library on disk: the category folders under the template root and the snippet
// files of one category.
#include "core/Categories.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrel::win {

// The user's locale order with case ignored (CompareStringW, LOCALE_USER_DEFAULT, NORM_IGNORECASE):
// <0, 0 or >0. Linguistic, not numeric: "10_a" comes before "2_b".
int CompareNames(const std::u16string& a, const std::u16string& b);

// The running executable's full path, and its folder with the trailing backslash.
std::u16string ExePath();
std::u16string ExeFolder();

// The categories directly under root (which ends with "\"): directories that are neither hidden
// nor system, in locale order, of two names that compare equal only the first one the search
// returns. A root that is missing or cannot be read gives no categories and no error.
std::vector<ostrel::Category> ScanCategories(const std::u16string& root);

// The snippet text of one file, read whole. Throws ostrel::Error with the user's text when the
// file is gone, cannot be opened, is 2 GiB or longer, or is not valid UTF-8.
std::u16string ReadSnippetFile(const std::u16string& path);

// Hands the snippets of a category folder (which ends with "\") to add, one file at a time with
// its file name, in the order of the file names: every "*.txt" entry that is not a directory, hidden and system
// files included. A failing file throws after the texts before it were delivered; a missing
// folder or one without snippet files delivers nothing and reports nothing. found, when given,
// learns how many snippet files there are once they are listed, before the first is read (and
// also when there are none).
void ReadSnippets(const std::u16string& folder,
                  const std::function<void(std::u16string&& text, const std::u16string& name)>& add,
                  const std::function<void(size_t count)>& found = {});

// The names of the snippet files of a category folder (which ends with "\"), in the order
// ReadSnippets reads them.
std::vector<std::u16string> SnippetFileNames(const std::u16string& folder);

// Stops a listing or a read when it answers true; a stopped one throws ostrel::ReadingStopped.
using Stopped = std::function<bool()>;

// ScanCategories, asking stopped between two entries and while sorting them.
std::vector<ostrel::Category> ScanCategories(const std::u16string& root, const Stopped& stopped);

// A snippet file as the folder's listing gives it.
struct SnippetFileEntry {
    std::u16string name;
    uint32_t attributes = 0;
    uint64_t size = 0;
    uint64_t writeTime = 0;  // its last write time (a FILETIME as a number)
};
// The snippet files of a category folder in the order ReadSnippets reads them, with their
// attributes, sizes and write times, asking stopped between two entries and while sorting them.
std::vector<SnippetFileEntry> ListSnippetFiles(const std::u16string& folder, const Stopped& stopped);

// The snippet text of one file as the background reading for the search reads it: shared with
// every other program (a file being saved or renamed meanwhile), never recalled from the cloud,
// in chunks with stopped asked before each. Throws ostrel::Error as ReadSnippetFile does (a file
// over ostrel::kSearchFileLimit is too long), ostrel::ReadingStopped when stopped. whileOpen: see
// ReadOptions.
std::u16string ReadSnippetForSearch(const std::u16string& path, const Stopped& stopped,
                                    const std::function<void()>& whileOpen = {});

// Whether a path lies on another computer: its UNC form, or a drive the system says is remote (a
// mapped network drive). Reading it may wait for the network for as long as the system's time-out.
bool IsOnNetwork(const std::u16string& path);

// The categories of a root as ScanCategories finds them, but a root that is not a folder that can
// be reached (missing, offline, refused) throws ostrel::Error with the system's reason.
std::vector<ostrel::Category> ScanRoot(const std::u16string& root, const Stopped& stopped);

// Creates the folder with every missing parent. True when the folder exists afterwards.
bool ForceDirectories(const std::u16string& path) noexcept;

}  // namespace ostrel::win
