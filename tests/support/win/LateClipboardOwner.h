#pragma once
// A program's clipboard whose owner renders its data only when asked, and slowly: as a large range
// of an office program or a remote desktop's clipboard does. Its window runs on a thread of its
// own (or, with renderMs 0 and no thread, on the caller's), puts its formats on the clipboard
// without data, and on WM_RENDERFORMAT waits renderMs before it gives a format's bytes.
#include "platform/Win.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ostrel::test {

// One format offered: its number and its bytes.
using OfferedFormat = std::pair<UINT, std::string>;

// The bytes of a CF_UNICODETEXT block of text.
inline std::string UnicodeTextBytes(const std::u16string& text)
{
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(char16_t));
}

// The bytes of a CF_DIB block: a 32-bit image of width x height pixels, every pixel the same. A
// valid header: the system makes CF_DIBV5 and CF_BITMAP from it.
inline std::string DibBytes(LONG width, LONG height)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::string bytes(sizeof header + size_t(width) * size_t(height) * 4, '\x5a');
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

// The window that owns the clipboard and renders each format late, on the thread that made it.
class LateRenderer {
public:
    LateRenderer(std::vector<OfferedFormat> formats, DWORD renderMs) : formats_(std::move(formats)), renderMs_(renderMs)
    {
        static const ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = L"OstrelTestLateRenderer";
            return ::RegisterClassW(&wc);
        }();
        (void)atom;
        hwnd_ = ::CreateWindowExW(0, L"OstrelTestLateRenderer", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        for (int i = 0; i < 100 && !::OpenClipboard(hwnd_); ++i) ::Sleep(10);
        offered_ = ::EmptyClipboard() != FALSE;
        for (const auto& [format, bytes] : formats_) ::SetClipboardData(format, nullptr);  // null: rendered when asked
        for (const auto& [format, bytes] : formats_) offered_ = offered_ && ::IsClipboardFormatAvailable(format);
        ::CloseClipboard();
    }
    ~LateRenderer()
    {
        // Gone without rendering: what was not asked for is lost, as with a program that ends.
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
    }
    LateRenderer(const LateRenderer&) = delete;
    LateRenderer& operator=(const LateRenderer&) = delete;

    HWND hwnd() const { return hwnd_; }
    bool offered() const { return offered_ && hwnd_; }
    // How many formats were rendered, and how many were asked for (counted as the ask arrives).
    int rendered() const { return rendered_; }
    int asked() const { return asked_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        auto* self = reinterpret_cast<LateRenderer*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == WM_RENDERFORMAT) {
            self->Render(static_cast<UINT>(wp));
            return 0;
        }
        if (msg == WM_RENDERALLFORMATS) return 0;
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
    void Render(UINT format)
    {
        ++asked_;
        ::Sleep(renderMs_);
        for (const auto& [offered, bytes] : formats_) {
            if (offered != format) continue;
            win::UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
            if (win::GlobalLockGuard lock(block.get()); lock.get()) std::memcpy(lock.get(), bytes.data(), bytes.size());
            if (block && ::SetClipboardData(format, block.get())) block.release();
        }
        ++rendered_;
    }

    std::vector<OfferedFormat> formats_;
    DWORD renderMs_;
    HWND hwnd_ = nullptr;
    bool offered_ = false;
    std::atomic<int> rendered_{0}, asked_{0};
};

// A LateRenderer on a thread of its own, taking its messages there, until destruction.
class LateClipboardOwner {
public:
    LateClipboardOwner(std::vector<OfferedFormat> formats, DWORD renderMs)
        : ready_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          thread_([this, formats = std::move(formats), renderMs]() mutable {
              LateRenderer renderer(std::move(formats), renderMs);
              renderer_ = &renderer;
              threadId_ = ::GetCurrentThreadId();
              ::SetEvent(ready_.get());
              MSG msg;
              while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
              renderer_ = nullptr;
          })
    {
        ::WaitForSingleObject(ready_.get(), 10000);
    }
    ~LateClipboardOwner()
    {
        ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    LateClipboardOwner(const LateClipboardOwner&) = delete;
    LateClipboardOwner& operator=(const LateClipboardOwner&) = delete;

    bool offered() const { return renderer_.load() && renderer_.load()->offered(); }
    int rendered() const { return renderer_.load() ? renderer_.load()->rendered() : 0; }
    int asked() const { return renderer_.load() ? renderer_.load()->asked() : 0; }

private:
    win::UniqueHandle ready_;
    std::atomic<LateRenderer*> renderer_{nullptr};
    std::atomic<DWORD> threadId_{0};
    std::thread thread_;
};

}  // namespace ostrel::test
