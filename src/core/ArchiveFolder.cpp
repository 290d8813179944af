#include "core/ArchiveFolder.h"

#include "core/AsciiCase.h"

namespace ostrel {

namespace {

bool Matches(std::u16string_view name, const ExtractionFolderPattern& p) noexcept
{
    if (name.size() < p.prefix.size() + p.suffix.size()) return false;
    if (!EqualsIgnoringAsciiCase(name.substr(0, p.prefix.size()), p.prefix)) return false;
    if (!EqualsIgnoringAsciiCase(name.substr(name.size() - p.suffix.size()), p.suffix)) return false;
    if (!p.numbered) return true;
    // The digits and the "_" lie between the prefix and the suffix.
    const std::u16string_view middle = name.substr(p.prefix.size(), name.size() - p.prefix.size() - p.suffix.size());
    size_t digits = 0;
    while (digits < middle.size() && middle[digits] >= u'0' && middle[digits] <= u'9') ++digits;
    return digits > 0 && digits < middle.size() && middle[digits] == u'_';
}

std::u16string_view WithoutTrailingBackslash(std::u16string_view path) noexcept
{
    if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
    return path;
}

}  // namespace

bool IsExtractionFolderName(std::u16string_view name) noexcept
{
    for (const ExtractionFolderPattern& p : kExtractionFolders)
        if (Matches(name, p)) return true;
    return false;
}

bool InsideArchiveExtraction(std::u16string_view exeFolder, std::u16string_view tempFolder) noexcept
{
    exeFolder = WithoutTrailingBackslash(exeFolder);
    tempFolder = WithoutTrailingBackslash(tempFolder);
    if (tempFolder.empty() || exeFolder.size() <= tempFolder.size() + 1) return false;
    if (exeFolder[tempFolder.size()] != u'\\') return false;
    if (!EqualsIgnoringAsciiCase(exeFolder.substr(0, tempFolder.size()), tempFolder)) return false;

    std::u16string_view below = exeFolder.substr(tempFolder.size() + 1);
    while (!below.empty()) {
        const size_t end = below.find(u'\\');
        if (IsExtractionFolderName(below.substr(0, end))) return true;
        if (end == std::u16string_view::npos) break;
        below.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace ostrel
