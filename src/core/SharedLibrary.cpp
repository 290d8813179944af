#include "core/SharedLibrary.h"

#include "core/AsciiCase.h"
#include "core/OrderPrefix.h"
#include "core/Texts.h"

#include <algorithm>
#include <map>

namespace ostrel {

namespace {

constexpr std::u16string_view kLibrarySection = u"Library";
constexpr std::u16string_view kSharedKey = u"Shared";

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

// Cut so that no surrogate pair is split: a cut before a low surrogate moves one unit back.
size_t SafeCut(const std::u16string& s, size_t at)
{
    if (at > 0 && at < s.size() && s[at] >= u'\xDC00' && s[at] <= u'\xDFFF') --at;
    return at;
}

}  // namespace

unsigned long SharedKeyNumber(std::u16string_view key)
{
    if (key.size() <= kSharedKey.size() || !EqualsIgnoringAsciiCase(key.substr(0, kSharedKey.size()), kSharedKey))
        return 0;
    unsigned long number = 0;
    for (const char16_t c : key.substr(kSharedKey.size())) {
        if (c < u'0' || c > u'9') return 0;
        number = number * 10 + static_cast<unsigned long>(c - u'0');
        if (number > 1'000'000) return 0;  // no sensible numbering goes so far
    }
    return number;
}

std::vector<std::u16string> ParseSharedFolders(const IniFile& ini)
{
    std::map<unsigned long, std::u16string> numbered;
    for (const IniFile::Line& line : ini.SectionLines(kLibrarySection)) {
        if (!line.isKey) continue;
        const unsigned long number = SharedKeyNumber(line.key);
        if (number == 0) continue;
        std::u16string value = line.value;
        while (!value.empty() && (value.back() == u' ' || value.back() == u'\t')) value.pop_back();
        if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
            value = value.substr(1, value.size() - 2);
        if (value.empty()) continue;
        std::replace(value.begin(), value.end(), u'/', u'\\');
        if (value.back() != u'\\') value += u'\\';
        numbered.emplace(number, std::move(value));  // the first of one number stays
    }
    std::vector<std::u16string> folders;
    for (auto& [number, folder] : numbered) folders.push_back(std::move(folder));
    return folders;
}

std::u16string SharedRootName(const std::u16string& root)
{
    std::u16string path = root;
    while (!path.empty() && IsSeparator(path.back())) path.pop_back();
    // A drive's root: the drive itself.
    if (path.size() == 2 && path[1] == u':') return path;
    const size_t cut = path.find_last_of(u"\\/");
    std::u16string name = cut == std::u16string::npos ? path : path.substr(cut + 1);
    if (name.empty()) name = root;
    return texts::Shortened(StripOrderPrefix(name), kSharedNameShown);
}

std::u16string SharedCategoryDisplayName(const std::u16string& root, const std::u16string& category)
{
    return texts::SharedCategoryName(SharedRootName(root), category);
}

std::u16string ShortenedInMiddle(const std::u16string& path, size_t limit)
{
    limit = std::max<size_t>(limit, 3);
    if (path.size() <= limit) return path;
    const size_t head = SafeCut(path, (limit - 1) / 2);
    size_t tail = path.size() - (limit - 1 - head);
    if (path[tail] >= u'\xDC00' && path[tail] <= u'\xDFFF') ++tail;  // the pair's end stays out
    return path.substr(0, head) + u"\u2026" + path.substr(tail);
}

std::u16string SharedFailureNotice(const std::vector<SharedRootFailure>& failures, size_t limit)
{
    if (failures.empty()) return {};
    constexpr size_t kReasonShown = 60;
    const auto compose = [&](size_t pathShown) {
        std::u16string roots;
        for (const SharedRootFailure& f : failures) {
            if (!roots.empty()) roots += u"、";
            roots += texts::SharedRootUnreadable(ShortenedInMiddle(f.root, pathShown),
                                                 texts::Shortened(f.reason, kReasonShown));
        }
        return texts::SharedCannotRead(roots);
    };
    // The paths shorter step by step until the whole fits; should even the shortest not do, the
    // text is cut at the end.
    std::u16string text;
    for (size_t shown = 80; shown >= 16; shown -= 8) {
        text = compose(shown);
        if (text.size() <= limit) return text;
    }
    return texts::Shortened(text, limit);
}

bool IsUncPath(const std::u16string& path) noexcept
{
    if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1])) return false;
    // The device forms: \\?\C:\..., \\.\pipe\... are local; \\?\UNC\server\... is not.
    if (path[2] == u'?' || path[2] == u'.') {
        const std::u16string_view rest = std::u16string_view(path).substr(3);
        return rest.size() > 4 && IsSeparator(rest[0]) && EqualsIgnoringAsciiCase(rest.substr(1, 3), u"UNC") &&
               IsSeparator(rest[4]);
    }
    return true;
}

}  // namespace ostrel
