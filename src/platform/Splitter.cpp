#include "platform/Splitter.h"

#include "platform/App.h"

#include <algorithm>

namespace ostrel::win {

namespace {
constexpr wchar_t kClass[] = L"TSplitter";
constexpr int kMinSize96 = 30;

struct SplitterState {
    COLORREF color;
    bool dragging = false;
    int grabOffset = 0;  // where in the bar the press was
    int lineX = -1;      // parent client x of the inverted line, -1 when none is shown
};

SplitterState* StateOf(HWND hwnd) { return reinterpret_cast<SplitterState*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// Inverts a bar-wide strip of the parent over its whole height, like the hatched drag line.
void InvertLine(HWND hwnd, int x)
{
    HWND parent = ::GetParent(hwnd);
    RECT bar;
    ::GetWindowRect(hwnd, &bar);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&bar), 2);
    HDC dc = ::GetDCEx(parent, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (!dc) return;
    WORD bits[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP bm = ::CreateBitmap(8, 8, 1, 1, bits);
    UniqueBrush brush(::CreatePatternBrush(bm));
    {
        SelectGuard sel(dc, brush.get());
        ::PatBlt(dc, x, bar.top, bar.right - bar.left, bar.bottom - bar.top, PATINVERT);
    }
    ::DeleteObject(bm);
    ::ReleaseDC(parent, dc);
}

int ParentX(HWND hwnd, LPARAM lp)
{
    POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    ::MapWindowPoints(hwnd, ::GetParent(hwnd), &pt, 1);
    return pt.x;
}

LRESULT CALLBACK SplitterProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    SplitterState* s = StateOf(hwnd);
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* state = new SplitterState{static_cast<COLORREF>(reinterpret_cast<UINT_PTR>(cs->lpCreateParams))};
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        break;
    }
    case WM_NCDESTROY:
        delete s;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    case WM_ERASEBKGND: {
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        UniqueBrush brush(::CreateSolidBrush(s->color));
        ::FillRect(reinterpret_cast<HDC>(wp), &rc, brush.get());
        return 1;
    }
    case WM_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
        return TRUE;
    case WM_LBUTTONDOWN:
        s->dragging = true;
        s->grabOffset = static_cast<short>(LOWORD(lp));
        ::SetCapture(hwnd);
        s->lineX = ParentX(hwnd, lp) - s->grabOffset;
        InvertLine(hwnd, s->lineX);
        return 0;
    case WM_MOUSEMOVE:
        if (s && s->dragging) {
            RECT pc;
            ::GetClientRect(::GetParent(hwnd), &pc);
            RECT bar;
            ::GetClientRect(hwnd, &bar);
            int x = std::clamp(ParentX(hwnd, lp) - s->grabOffset, 0, std::max(0, static_cast<int>(pc.right - bar.right)));
            if (x != s->lineX) {
                InvertLine(hwnd, s->lineX);
                s->lineX = x;
                InvertLine(hwnd, s->lineX);
            }
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (s && s->dragging) {
            s->dragging = false;
            if (s->lineX >= 0) InvertLine(hwnd, s->lineX);
            int x = s->lineX;
            s->lineX = -1;
            if (msg == WM_LBUTTONUP) {
                ::ReleaseCapture();
                RECT pc, bar;
                ::GetClientRect(::GetParent(hwnd), &pc);
                ::GetClientRect(hwnd, &bar);
                int width = SplitterWidthFor(x, pc.right, bar.right, Scale(kMinSize96, DpiOf(hwnd)));
                ::SendMessageW(::GetParent(hwnd), WM_SPLITTER_MOVED, static_cast<WPARAM>(width), 0);
            }
        }
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

int SplitterWidthFor(int x, int parentWidth, int barWidth, int minSize)
{
    int width = std::min(x, parentWidth - barWidth - minSize);
    return width < minSize ? 0 : width;
}

HWND CreateSplitter(HWND parent, int id, COLORREF color)
{
    static ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = SplitterProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_SIZEWE);
        wc.lpszClassName = kClass;
        return ::RegisterClassExW(&wc);
    }();
    (void)atom;
    return ::CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr),
                             reinterpret_cast<void*>(static_cast<UINT_PTR>(color)));
}

}  // namespace ostrel::win
