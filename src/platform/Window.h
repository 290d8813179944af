#pragma once
// The base of the program's own windows: one window procedure binds each window to its object
// and passes every message to the object's HandleMessage, with exceptions reported at that one
// boundary. Window classes are described once and registered through RegisterWindowClass.
#include "platform/Win.h"

namespace ostrel::win {

// Lifetime: the window lives within the object's life. Create binds `this` to the window on
// WM_NCCREATE; WM_NCDESTROY unbinds it and clears Hwnd(). The window may go first (DestroyWindow,
// or with its parent), after which the object may make another. An object that goes while its
// window still exists unbinds the window before destroying it, so that no message reaches a half
// destroyed object. Objects are neither copied nor moved: the window holds their address.
class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND Hwnd() const { return hwnd_; }
    // The window's DPI, as of its creation or its last WM_DPICHANGED (96 before it exists), and
    // a size given at 96 DPI scaled to it.
    UINT Dpi() const { return dpi_; }
    int S(int value96) const;

    // The window procedure of every class whose windows are made by Create.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

protected:
    Window() = default;
    ~Window();

    // Makes the window of a class registered with WindowProc, bound to this object. Null when the
    // system could not make it.
    HWND Create(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int width,
                int height, HWND parent, HMENU menu);
    // Destroys the window now, if there is one.
    void Destroy();

    // Every message of the bound window, WM_NCCREATE and WM_NCDESTROY included. An exception that
    // escapes is reported and the message's result is 0. Dpi() is the new DPI by the time
    // WM_DPICHANGED arrives here.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) = 0;
    LRESULT DefaultHandling(UINT msg, WPARAM wp, LPARAM lp) { return ::DefWindowProcW(hwnd_, msg, wp, lp); }

private:
    HWND hwnd_ = nullptr;
    UINT dpi_ = 96;
};

// Makes a visible child window of parent with the control id, at no size: its parent's layout
// places it.
HWND MakeChildWindow(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id,
                     DWORD exStyle = 0);

// What a window class is made of; the rest is the same for all of the program's classes.
struct WindowClass {
    const wchar_t* name;
    WNDPROC proc = Window::WindowProc;
    HICON icon = nullptr;
    const wchar_t* cursor = IDC_ARROW;  // a system cursor
    int background = 0;                 // a COLOR_ value + 1, or 0 for a window that paints its own
};

// Registers a class for this module; a name registered before keeps its first registration.
void RegisterWindowClass(const WindowClass& c);

}  // namespace ostrel::win
