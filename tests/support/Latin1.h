#pragma once
// A stand-in for the system's ANSI code page where no system is asked (the core tests and the
// fuzz targets): Latin-1, the code page of a Western system, one byte per code unit.
#include <string>
#include <string_view>

namespace ostrel::test {

// Every byte is one character: any bytes read and written back are the same bytes.
inline std::u16string FromLatin1(std::string_view bytes)
{
    std::u16string text;
    for (unsigned char b : bytes) text.push_back(b);
    return text;
}

// A code unit above U+00FF has no byte and becomes '?', as the system writes what it cannot map.
inline std::string ToLatin1(std::u16string_view text)
{
    std::string bytes;
    for (char16_t c : text) bytes.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    return bytes;
}

}  // namespace ostrel::test
