#include "platform/ToolBar.h"

#include "platform/App.h"

#include <algorithm>
#include <string>
#include <utility>

namespace ostrel::win {

namespace {
// Room on each side of a button's caption, inside its frame, at 96 DPI.
constexpr int kCaptionPadding = 8;
// The rest of the row: its gap after the buttons, its margin at the right end, the gap between
// box and label and the box's height, at 96 DPI.
constexpr int kRestGap = 12, kRestMargin = 9, kLabelGap = 6, kRestHeight = 25;
// The least width of the box that takes the rest of the row, at 96 DPI, while the row has it.
constexpr int kLeastBox = 120;

void Place(HWND w, const ostrel::ButtonBox& b)
{
    ::SetWindowPos(w, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The tool bar passes its buttons' clicks on to its parent.
    if (msg == WM_COMMAND) return ::SendMessageW(::GetParent(hwnd), msg, wp, lp);
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

const WindowClass ToolBar::kWindowClass{.name = L"TPanel", .proc = PanelProc, .background = COLOR_BTNFACE + 1};

HWND ToolBar::Create(HWND parent, int id, std::vector<Button> buttons, UINT dpi)
{
    buttons_ = std::move(buttons);
    dpi_ = dpi;
    hwnd_ = MakeChildWindow(parent, kWindowClass.name, L"", WS_CLIPSIBLINGS, id, WS_EX_CONTROLPARENT);
    for (const Button& b : buttons_) MakeChildWindow(hwnd_, L"BUTTON", b.caption, WS_TABSTOP | BS_PUSHBUTTON, b.id);
    PlaceGiven();
    return hwnd_;
}

int ToolBar::S(int value96) const
{
    return Scale(value96, dpi_);
}

void ToolBar::SetDpi(UINT dpi)
{
    dpi_ = dpi;
    if (fitted_)
        Fit();
    else
        PlaceGiven();
}

void ToolBar::PlaceGiven()
{
    placed_.clear();
    for (const Button& b : buttons_) {
        placed_.push_back({S(b.place.left), S(b.place.top), S(b.place.width), S(b.place.height)});
        Place(ButtonHwnd(b.id), placed_.back());
    }
    PlaceRest();
}

void ToolBar::SetRest(HWND box, HWND label, int labelWidth96)
{
    restBox_ = box;
    restLabel_ = label;
    restLabelWidth96_ = labelWidth96;
    PlaceRest();
}

void ToolBar::PlaceRest()
{
    if (!restBox_ || !hwnd_) return;
    RECT panel{};
    ::GetClientRect(hwnd_, &panel);
    ostrel::ButtonBox rest = ostrel::RestOfRow(placed_, panel.right, S(kRestGap), S(kRestMargin), S(kRestHeight));
    if (restLabel_) {
        // The box keeps room to type in: the label beside it yields first (its text cut with an
        // ellipsis), at any scaling.
        const ostrel::RestSplit split = ostrel::SplitRest(rest.width, S(restLabelWidth96_), S(kLeastBox), S(kLabelGap));
        Place(restLabel_, {rest.left + rest.width - split.label, rest.top, split.label, rest.height});
        rest.width = split.box;
    }
    Place(restBox_, rest);
}

// A caption wider than its button in the font actually in use (a substitute for a missing face
// is often wider) widens the button, and the buttons to its right move along.
void ToolBar::Fit()
{
    std::vector<ostrel::ButtonBox> given;
    std::vector<int> needed;
    for (const Button& b : buttons_) {
        given.push_back({S(b.place.left), S(b.place.top), S(b.place.width), S(b.place.height)});
        needed.push_back(CaptionWidth(ButtonHwnd(b.id)) + S(2 * kCaptionPadding));
    }
    placed_ = ostrel::FitButtonRow(given, needed);
    for (size_t i = 0; i < placed_.size(); ++i) Place(ButtonHwnd(buttons_[i].id), placed_[i]);
    fitted_ = true;
    PlaceRest();
}

// The width of a button's caption in the button's font.
int ToolBar::CaptionWidth(HWND button) const
{
    const int length = ::GetWindowTextLengthW(button);
    std::wstring caption(static_cast<size_t>(length) + 1, L'\0');
    caption.resize(static_cast<size_t>(::GetWindowTextW(button, caption.data(), length + 1)));
    ClientDC dc(button);
    SelectGuard font(dc.get(), reinterpret_cast<HGDIOBJ>(::SendMessageW(button, WM_GETFONT, 0, 0)));
    RECT rc{};
    ::DrawTextW(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &rc, DT_CALCRECT | DT_SINGLELINE);
    return rc.right - rc.left;
}

}  // namespace ostrel::win
