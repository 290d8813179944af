// A category's display name: either the folder name unchanged, or the folder name less a run
// of ASCII digits and the one separator after it.
#include "FuzzCheck.h"
#include "core/OrderPrefix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each byte is that character, except 0xFF, which makes the two bytes after it one UTF-16
    // unit: digits and separators stay one byte each for the fuzzer to find.
    std::u16string name;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            name.push_back(static_cast<char16_t>((data[i + 1] << 8) | data[i + 2]));
            i += 2;
        } else {
            name.push_back(data[i]);
        }
    }

    const std::u16string shown = ostrel::StripOrderPrefix(name);
    const size_t digits = name.find_first_not_of(u"0123456789");
    const bool prefixed = digits != 0 && digits != std::u16string::npos &&
                          std::u16string_view(u" -._").find(name[digits]) != std::u16string_view::npos;
    FUZZ_CHECK(shown == (prefixed ? name.substr(digits + 1) : name));
    // Whatever follows the separator stays, a second prefix included.
    if (prefixed) FUZZ_CHECK(name.ends_with(shown) && name.size() - shown.size() >= 2);
    return 0;
}
