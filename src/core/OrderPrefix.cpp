/*
 * Scans past leading ASCII digits, then cuts after a single separator: "01--a" gives "-a".
 */
#include "core/OrderPrefix.h"

namespace ostrel {

std::u16string StripOrderPrefix(const std::u16string& name)
{
    size_t i = 0;
    while (i < name.size() && name[i] >= u'0' && name[i] <= u'9') ++i;
    if (i == 0 || i == name.size()) return name;
    char16_t sep = name[i];
    // "12-" yields an empty string.
    if (sep == u' ' || sep == u'-' || sep == u'.' || sep == u'_') return name.substr(i + 1);
    return name;
}

}  // namespace ostrel
