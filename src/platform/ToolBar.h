#pragma once
// A tool bar: a panel of push buttons at places given at 96 DPI, and controls that take the rest
// of the row, which passes their commands on to its parent. A button whose caption does not fit in the font in use is
// widened when the bar is fitted, and the buttons to its right move along (FitButtonRow).
#include "core/ButtonRow.h"
#include "platform/Window.h"

#include <vector>

namespace ostrel::win {

class ToolBar {
public:
    struct Button {
        int id;
        const wchar_t* caption;
        ostrel::ButtonBox place;  // at 96 DPI
    };
    // The panel's window class; registered by whoever makes windows of it.
    static const WindowClass kWindowClass;

    ToolBar() = default;
    ToolBar(const ToolBar&) = delete;
    ToolBar& operator=(const ToolBar&) = delete;

    // Makes the panel as the child id of parent, and its buttons at their given places at dpi.
    // The panel goes with its parent.
    HWND Create(HWND parent, int id, std::vector<Button> buttons, UINT dpi);
    HWND Hwnd() const { return hwnd_; }
    HWND ButtonHwnd(int id) const { return ::GetDlgItem(hwnd_, id); }

    // The buttons at a new DPI: at their given places until the bar is first fitted, fitted again
    // after that.
    void SetDpi(UINT dpi);
    // Each button at least as wide as its caption in its font, with room on both sides. Measuring
    // a caption makes the system load the font's glyphs: a bar that is not on show need not be
    // fitted.
    void Fit();
    bool Fitted() const { return fitted_; }

    // Controls (children of the panel) that take the rest of the row right of the buttons: box
    // as wide as there is room, label labelWidth96 wide at the row's right end. Placed now, and
    // again whenever the buttons or the panel's size change (Place).
    void SetRest(HWND box, HWND label, int labelWidth96);
    void PlaceRest();

private:
    void PlaceGiven();
    int CaptionWidth(HWND button) const;
    int S(int value96) const;

    HWND hwnd_ = nullptr;
    std::vector<Button> buttons_;
    std::vector<ostrel::ButtonBox> placed_;  // where the buttons are now
    HWND restBox_ = nullptr, restLabel_ = nullptr;
    int restLabelWidth96_ = 0;
    UINT dpi_ = 96;
    bool fitted_ = false;
};

}  // namespace ostrel::win
