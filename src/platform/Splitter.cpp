/*
 * Turns a press, a move and a release on the bar into one new width for the control on its left.
 * The press captures the mouse and draws an inverted line, moves erase and redraw it, and the
 * release erases it and sends the parent the width. The bar moves neither itself nor its neighbour
 * here, and lineX_ remembers where the line stands so that it can be erased.
 */
#include "platform/Splitter.h"

#include "platform/App.h"

#include <algorithm>

namespace ostrel::win {

namespace {
constexpr int kMinSize96 = 30;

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
        // PATINVERT undoes itself: a second call at the same x restores the pixels, so each line
        // drawn needs one more call to remove it.
        SelectGuard sel(dc, brush.get());
        ::PatBlt(dc, x, bar.top, bar.right - bar.left, bar.bottom - bar.top, PATINVERT);
    }
    ::DeleteObject(bm);
    ::ReleaseDC(parent, dc);
}

int ParentX(HWND hwnd, LPARAM lp)
{
    // Read as signed, because the captured mouse can be left of the bar: an x of -3 arrives as
    // 65533 in the low word.
    POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
    ::MapWindowPoints(hwnd, ::GetParent(hwnd), &pt, 1);
    return pt.x;
}
}  // namespace

const WindowClass Splitter::kWindowClass{.name = L"TSplitter", .cursor = IDC_SIZEWE};

HWND Splitter::Create(HWND parent, int id, COLORREF color)
{
    color_ = color;
    return Window::Create(0, kWindowClass.name, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

LRESULT Splitter::HandleMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    HWND hwnd = Hwnd();
    switch (msg) {
        case WM_ERASEBKGND: {
            RECT rc;
            ::GetClientRect(hwnd, &rc);
            UniqueBrush brush(::CreateSolidBrush(color_));
            ::FillRect(reinterpret_cast<HDC>(wp), &rc, brush.get());
            return 1;
        }
        case WM_SETCURSOR:
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
            return TRUE;
        case WM_LBUTTONDOWN:
            dragging_ = true;
            grabOffset_ = static_cast<short>(LOWORD(lp));
            ::SetCapture(hwnd);
            lineX_ = ParentX(hwnd, lp) - grabOffset_;
            InvertLine(hwnd, lineX_);
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_) {
                RECT pc;
                ::GetClientRect(::GetParent(hwnd), &pc);
                RECT bar;
                ::GetClientRect(hwnd, &bar);
                // The inner max keeps the upper bound at 0 in a parent narrower than the bar;
                // std::clamp needs it not below the lower one.
                int x =
                    std::clamp(ParentX(hwnd, lp) - grabOffset_, 0, std::max(0, static_cast<int>(pc.right - bar.right)));
                if (x != lineX_) {
                    InvertLine(hwnd, lineX_);
                    lineX_ = x;
                    InvertLine(hwnd, lineX_);
                }
            }
            return 0;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            if (dragging_) EndDrag(msg == WM_LBUTTONUP);
            return 0;
    }
    return DefaultHandling(msg, wp, lp);
}

// The line goes; only a release of the button (not a lost capture) moves the left control.
void Splitter::EndDrag(bool released)
{
    HWND hwnd = Hwnd();
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once: with the flag still
    // set, that message would end the drag a second time.
    dragging_ = false;
    if (lineX_ >= 0) InvertLine(hwnd, lineX_);
    int x = std::exchange(lineX_, -1);
    if (!released) return;
    ::ReleaseCapture();
    RECT pc, bar;
    ::GetClientRect(::GetParent(hwnd), &pc);
    ::GetClientRect(hwnd, &bar);
    int width = SplitterWidthFor(x, pc.right, bar.right, Scale(kMinSize96, DpiOf(hwnd)));
    ::SendMessageW(::GetParent(hwnd), WM_SPLITTER_MOVED, static_cast<WPARAM>(width), 0);
}

int SplitterWidthFor(int x, int parentWidth, int barWidth, int minSize)
{
    // With a parent of 400, a bar of 4 and a minimum of 30, x = 390 gives 366 and x = 20 gives 0.
    // In a parent of 50 the limit is 16, so the result is 0 for any x.
    int width = std::min(x, parentWidth - barWidth - minSize);
    return width < minSize ? 0 : width;
}

}  // namespace ostrel::win
