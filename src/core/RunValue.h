#pragma once
// The value under the user's Run key that starts the program at sign-in: the executable's path in
// quotes (a path with spaces would otherwise be read up to its first space).
#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

// The value that starts exePath: "<exePath>".
std::u16string RunValueFor(std::u16string_view exePath);

// The program's path in a Run value: between the quotes of a quoted value (what follows the
// closing quote, the program's arguments, is not part of it; a missing closing quote ends it at
// the value's end), or the whole value without the blanks around it.
std::u16string_view RunValuePath(std::u16string_view value) noexcept;

// Whether value starts exeLongPath: its path, made long by longPath (which gives a path that
// cannot be made long as it is), names the same file without ASCII case. An empty path names
// nothing.
bool RunValueNames(std::u16string_view value, std::u16string_view exeLongPath,
                   const std::function<std::u16string(std::u16string_view)>& longPath);

}  // namespace ostrel
