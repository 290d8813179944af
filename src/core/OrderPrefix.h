#pragma once
#include <string>

namespace ostrel {

// The display name of a category folder: the name without its order prefix, a run of ASCII
// digits followed by one of " ", "-", ".", "_". Only that one separator goes; a name without a
// complete prefix is returned unchanged.
std::u16string StripOrderPrefix(const std::u16string& name);

}  // namespace ostrel
