/*
 * Ties native windows to C++ objects. Create hands the object's address to CreateWindowExW,
 * WindowProc stores it in the window's user data on WM_NCCREATE, and later messages find their
 * object there. After WM_NCDESTROY the link is cut on both sides. A class must be registered with
 * this procedure before Create can make a window of it.
 */
#include "platform/Window.h"

#include "platform/App.h"

namespace ostrel::win {

Window::~Window()
{
    if (!hwnd_) return;
    // The derived object is gone already: the window's last messages go to the default handling.
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    ::DestroyWindow(std::exchange(hwnd_, nullptr));
}

HWND Window::Create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu)
{
    return ::CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, menu,
                             ::GetModuleHandleW(nullptr), this);
}

int Window::S(int value96) const
{
    return Scale(value96, dpi_);
}

HWND MakeChildWindow(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, DWORD exStyle)
{
    // For a child window the menu parameter carries the control id.
    return ::CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
}

void Window::Destroy()
{
    if (hwnd_) ::DestroyWindow(hwnd_);
}

LRESULT CALLBACK Window::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        self->dpi_ = DpiOf(hwnd);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE, when no object is
    // bound yet.
    if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_DPICHANGED) self->dpi_ = HIWORD(wp);
    LRESULT result = 0;
    // If the handler throws, result stays 0; for WM_NCCREATE that makes the creation fail.
    Guarded([&] { result = self->HandleMessage(msg, wp, lp); });
    // Unbinding waits until the handler has run, because DefaultHandling still needs hwnd_ for
    // this last message.
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

void RegisterWindowClass(const WindowClass& c)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = c.proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, c.cursor);
    wc.hIcon = c.icon;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(c.background));
    wc.lpszClassName = c.name;
    // A name registered before stays as it was: the call fails with ERROR_CLASS_ALREADY_EXISTS.
    ::RegisterClassExW(&wc);
}

}  // namespace ostrel::win
