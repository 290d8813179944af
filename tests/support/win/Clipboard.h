#pragma once
// The clipboard seen as another program sees it: its content put there and read, and it held open.
#include "platform/Win.h"

#include <cstring>
#include <optional>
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

// Replaces the clipboard's content, as another program's copy would: the text, and the bytes of a
// format registered under name (none when name is null).
inline bool PutClipboard(const std::u16string& text, const wchar_t* name = nullptr, const std::string& bytes = {})
{
    // A block the clipboard does not take is freed.
    const auto put = [](UINT format, const void* data, size_t size) {
        win::UniqueGlobal h(::GlobalAlloc(GMEM_MOVEABLE, size));
        if (win::GlobalLockGuard lock(h.get()); lock.get()) std::memcpy(lock.get(), data, size);
        if (!h || !::SetClipboardData(format, h.get())) return false;
        h.release();
        return true;
    };
    for (int i = 0; i < 50 && !::OpenClipboard(nullptr); ++i) ::Sleep(10);
    bool done = ::EmptyClipboard() && put(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    if (name) done = done && put(::RegisterClipboardFormatW(name), bytes.data(), bytes.size());
    ::CloseClipboard();
    return done;
}

// The bytes of the format registered under name on the clipboard; nothing when it is absent.
inline std::optional<std::string> ReadClipboardFormat(const wchar_t* name)
{
    for (int i = 0; i < 50 && !::OpenClipboard(nullptr); ++i) ::Sleep(10);
    std::optional<std::string> bytes;
    if (HANDLE h = ::GetClipboardData(::RegisterClipboardFormatW(name))) {
        win::GlobalLockGuard lock(h);
        if (lock.get()) bytes.emplace(static_cast<const char*>(lock.get()), ::GlobalSize(h));
    }
    ::CloseClipboard();
    return bytes;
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
