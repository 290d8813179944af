#include "core/RunValue.h"

#include "core/AsciiCase.h"
#include "core/Blanks.h"

namespace ostrel {

std::u16string RunValueFor(std::u16string_view exePath)
{
    std::u16string value = u"\"";
    value += exePath;
    value += u'"';
    return value;
}

std::u16string_view RunValuePath(std::u16string_view value) noexcept
{
    value = TrimmedBlanks(value);
    if (value.empty() || value.front() != u'"') return value;
    value.remove_prefix(1);
    return value.substr(0, value.find(u'"'));
}

bool RunValueNames(std::u16string_view value, std::u16string_view exeLongPath,
                   const std::function<std::u16string(std::u16string_view)>& longPath)
{
    const std::u16string_view path = RunValuePath(value);
    if (path.empty() || exeLongPath.empty()) return false;
    return EqualsIgnoringAsciiCase(longPath(path), exeLongPath);
}

}  // namespace ostrel
