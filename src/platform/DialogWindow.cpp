#include "platform/DialogWindow.h"

namespace ostrel::win {

bool DialogWindow::HandleDialogMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    switch (msg) {
        case DM_GETDEFID:
            result = MAKELRESULT(IDOK, DC_HASDEFID);
            return true;
        case WM_DPICHANGED: {
            const RECT& suggested = *reinterpret_cast<const RECT*>(lp);
            ::SetWindowPos(Hwnd(), nullptr, suggested.left, suggested.top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            DpiChanged();
            result = 0;
            return true;
        }
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                if (focus && ::IsChild(Hwnd(), focus)) focused_ = focus;
            } else if (!HIWORD(wp) && focused_ && ::IsWindow(focused_)) {
                ::SetFocus(focused_);
                result = 0;
                return true;
            }
            return false;
    }
    return false;
}

}  // namespace ostrel::win
