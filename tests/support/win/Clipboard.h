#pragma once
// The clipboard seen as another program sees it: its text read, and it held open.
#include "platform/Win.h"

#include <string>
#include <thread>

namespace ostrel::test {

// The text of CF_UNICODETEXT on the clipboard, up to its first zero unit; "<none>" if absent.
inline std::u16string ReadClipboard()
{
    for (int i = 0; i < 50 && !::OpenClipboard(nullptr); ++i) ::Sleep(10);
    std::u16string text = u"<none>";
    if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
        win::GlobalLockGuard lock(h);
        if (lock.get()) text = static_cast<const char16_t*>(lock.get());
    }
    ::CloseClipboard();
    return text;
}

// Another thread holds the clipboard open (through a window of its own, as another program
// would) from construction until destruction, or for holdAfterOpenMs once it has it open.
class ClipboardHolder {
public:
    explicit ClipboardHolder(DWORD holdAfterOpenMs = INFINITE)
        : opened_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          release_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          thread_([this, holdAfterOpenMs] {
              HWND w = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
              held_ = ::OpenClipboard(w) != FALSE;
              ::SetEvent(opened_.get());
              ::WaitForSingleObject(release_.get(), holdAfterOpenMs);
              if (held_) ::CloseClipboard();
              if (w) ::DestroyWindow(w);
          })
    {
        ::WaitForSingleObject(opened_.get(), INFINITE);
    }
    ~ClipboardHolder()
    {
        ::SetEvent(release_.get());
        thread_.join();
    }
    bool held() const { return held_; }

private:
    win::UniqueHandle opened_, release_;
    bool held_ = false;
    std::thread thread_;
};

}  // namespace ostrel::test
