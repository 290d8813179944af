#pragma once
// A window of this thread for text to arrive in: a topmost top-level window that an EDIT fills.
#include "platform/Win.h"

#include <string>

namespace ostrel::test {

class EditWindow {
public:
    EditWindow(const wchar_t* title, int x, int y, int width = 300, int height = 200)
    {
        top_ = ::CreateWindowExW(WS_EX_TOPMOST, L"STATIC", title, WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
        edit_ = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, width, height, top_,
                                  nullptr, nullptr, nullptr);
    }
    ~EditWindow()
    {
        if (top_) ::DestroyWindow(top_);
    }
    EditWindow(const EditWindow&) = delete;
    EditWindow& operator=(const EditWindow&) = delete;

    HWND top() const { return top_; }
    HWND edit() const { return edit_; }
    // The edit's text, its first 255 characters.
    std::u16string Text() const { return WindowText(edit_); }

    // A window's text, its first 255 characters.
    static std::u16string WindowText(HWND window)
    {
        wchar_t buf[256]{};
        ::GetWindowTextW(window, buf, 256);
        return reinterpret_cast<const char16_t*>(buf);
    }

private:
    HWND top_ = nullptr, edit_ = nullptr;
};

}  // namespace ostrel::test
