// The thin layer's Win32 helpers (src/platform/Win.h): the system's text for an error code.
#include "platform/Win.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

// FormatMessageW's own text for the code, as the system gives it.
std::wstring RawSystemText(DWORD code)
{
    wchar_t buffer[1024] = {};
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                     buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    return std::wstring(buffer, n);
}

bool EndsWithLineBreak(const std::wstring& s)
{
    return !s.empty() && (s.back() == L'\r' || s.back() == L'\n');
}

}  // namespace

TEST(SystemErrorText, IsTheSystemsTextWithoutItsTrailingLineBreaks)
{
    for (DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
        SCOPED_TRACE(code);
        const std::wstring raw = RawSystemText(code);
        ASSERT_TRUE(EndsWithLineBreak(raw)) << "the system's text has no line break to remove";
        std::wstring expected = raw;
        while (EndsWithLineBreak(expected)) expected.pop_back();
        ASSERT_FALSE(expected.empty());

        EXPECT_EQ(ostrel::win::SystemErrorText(code), expected);
    }
    // A code the system has no text for gives an empty text.
    EXPECT_EQ(RawSystemText(0x2000FFFF), L"");
    EXPECT_EQ(ostrel::win::SystemErrorText(0x2000FFFF), L"");
}
