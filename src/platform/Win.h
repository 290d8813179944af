#pragma once
// Windows headers in one place, and small move-only owners for the handles the program uses.
// <windows.h> comes first: the other Windows headers build on its types.
#include <windows.h>

#include <ole2.h>
#include <shellapi.h>
#include <wrl/client.h>

#include <string>
#include <utility>

namespace ostrel::win {

using Microsoft::WRL::ComPtr;

// UTF-16 strings of the portable core and Win32's wide strings are the same code units.
inline std::wstring ToW(const std::u16string& s)
{
    return std::wstring(s.begin(), s.end());
}
inline std::u16string FromW(const std::wstring& s)
{
    return std::u16string(s.begin(), s.end());
}
inline const wchar_t* W(const std::u16string& s)
{
    return reinterpret_cast<const wchar_t*>(s.c_str());
}
inline const wchar_t* W(const char16_t* s)
{
    return reinterpret_cast<const wchar_t*>(s);
}

// A handle owned by one object. Traits give the closing call and the value that means "none"
// (CreateFile and FindFirstFile give INVALID_HANDLE_VALUE for none; other calls give null).
template <typename T, typename Traits>
class Unique {
public:
    Unique() = default;
    explicit Unique(T h) : h_(h) {}
    Unique(Unique&& o) noexcept : h_(std::exchange(o.h_, Traits::Invalid())) {}
    Unique& operator=(Unique&& o) noexcept
    {
        if (this != &o) reset(std::exchange(o.h_, Traits::Invalid()));
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { reset(); }

    T get() const { return h_; }
    explicit operator bool() const { return h_ != Traits::Invalid(); }
    T release() { return std::exchange(h_, Traits::Invalid()); }
    void reset(T h = Traits::Invalid())
    {
        if (h_ != Traits::Invalid()) Traits::Close(h_);
        h_ = h;
    }

private:
    T h_ = Traits::Invalid();
};

template <typename T, auto CloseFn>
struct NullTraits {
    static T Invalid() { return T{}; }
    static void Close(T h) { CloseFn(h); }
};
template <auto CloseFn>
struct InvalidValueTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { CloseFn(h); }
};

inline void CloseHandleFn(HANDLE h)
{
    ::CloseHandle(h);
}
inline void FindCloseFn(HANDLE h)
{
    ::FindClose(h);
}
inline void FindCloseChangeNotificationFn(HANDLE h)
{
    ::FindCloseChangeNotification(h);
}
inline void GlobalFreeFn(HGLOBAL h)
{
    ::GlobalFree(h);
}
inline void DeleteObjectFn(HGDIOBJ h)
{
    ::DeleteObject(h);
}
inline void DestroyMenuFn(HMENU h)
{
    ::DestroyMenu(h);
}
inline void DestroyIconFn(HICON h)
{
    ::DestroyIcon(h);
}

using UniqueHandle = Unique<HANDLE, NullTraits<HANDLE, CloseHandleFn>>;
using UniqueFileHandle = Unique<HANDLE, InvalidValueTraits<CloseHandleFn>>;
using UniqueFindHandle = Unique<HANDLE, InvalidValueTraits<FindCloseFn>>;
using UniqueChangeNotification = Unique<HANDLE, InvalidValueTraits<FindCloseChangeNotificationFn>>;
using UniqueGlobal = Unique<HGLOBAL, NullTraits<HGLOBAL, GlobalFreeFn>>;
using UniqueFont = Unique<HFONT, NullTraits<HFONT, DeleteObjectFn>>;
using UniqueBrush = Unique<HBRUSH, NullTraits<HBRUSH, DeleteObjectFn>>;
using UniquePen = Unique<HPEN, NullTraits<HPEN, DeleteObjectFn>>;
using UniqueMenu = Unique<HMENU, NullTraits<HMENU, DestroyMenuFn>>;
using UniqueIcon = Unique<HICON, NullTraits<HICON, DestroyIconFn>>;

// A global block locked for the life of this object.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL h) : h_(h), p_(::GlobalLock(h)) {}
    ~GlobalLockGuard()
    {
        if (p_) ::GlobalUnlock(h_);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    void* get() const { return p_; }

private:
    HGLOBAL h_;
    void* p_;
};

// An object selected into a DC until this goes out of scope.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ obj) : dc_(dc), old_(::SelectObject(dc, obj)) {}
    ~SelectGuard()
    {
        if (old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A window's client DC, released with it.
class ClientDC {
public:
    explicit ClientDC(HWND w) : w_(w), dc_(::GetDC(w)) {}
    ~ClientDC()
    {
        if (dc_) ::ReleaseDC(w_, dc_);
    }
    ClientDC(const ClientDC&) = delete;
    ClientDC& operator=(const ClientDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND w_;
    HDC dc_;
};

// OLE initialised on this thread (a single-threaded apartment) for the life of this object, and
// uninitialised with it when the initialisation succeeded. Nested ones are counted by the system.
class ScopedOleInit {
public:
    ScopedOleInit() : hr_(::OleInitialize(nullptr)) {}
    ~ScopedOleInit()
    {
        if (SUCCEEDED(hr_)) ::OleUninitialize();
    }
    ScopedOleInit(const ScopedOleInit&) = delete;
    ScopedOleInit& operator=(const ScopedOleInit&) = delete;
    bool Succeeded() const { return SUCCEEDED(hr_); }

private:
    HRESULT hr_;
};

// The system's text for an error code, without the trailing line break.
std::wstring SystemErrorText(DWORD code);

// A window's text (a control's), as GetWindowTextW gives it.
std::wstring WindowText(HWND window);

}  // namespace ostrel::win
