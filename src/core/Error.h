#pragma once
// Errors are exceptions that carry the text the user is shown, in UTF-16, worded exactly as
// the program reports it. One catch at the message-dispatch boundary shows them.
#include <stdexcept>
#include <string>

namespace ostrel {

class Error : public std::runtime_error {
public:
    explicit Error(std::u16string text) : std::runtime_error("ostrel::Error"), text_(std::move(text)) {}
    const std::u16string& text() const noexcept { return text_; }

private:
    std::u16string text_;
};

// The text of the default error report: a "." is added when the last character's code is
// above that of "." (so "abc" gets one, "abc." and "abc " do not).
inline std::u16string ReportText(const std::u16string& text)
{
    if (!text.empty() && text.back() > u'.') return text + u".";
    return text;
}

}  // namespace ostrel
