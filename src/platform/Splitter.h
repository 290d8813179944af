#pragma once
// A vertical splitter bar between a control on its left and the rest of the parent. Dragging it
// shows an inverted line; the release asks the parent to resize the left control to the new
// width (WM_SPLITTER_MOVED). A width below the minimum snaps the left control shut.
#include "platform/Messages.h"
#include "platform/Window.h"

namespace ostrel::win {

class Splitter : public Window {
public:
    // The class "TSplitter"; the program registers it with its other window classes.
    static const WindowClass kWindowClass;

    Splitter() = default;
    ~Splitter() = default;

    // Makes the bar, painted in color, as the child id of parent.
    HWND Create(HWND parent, int id, COLORREF color);

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void EndDrag(bool released);

    COLORREF color_ = 0;
    bool dragging_ = false;
    int grabOffset_ = 0;  // where in the bar the press was
    int lineX_ = -1;      // parent client x of the inverted line, -1 when none is shown
};

// The width a drag to x (parent client coordinates of the bar's left edge) gives the left
// control: limited so that the right side keeps minSize, and 0 when it would be below minSize.
int SplitterWidthFor(int x, int parentWidth, int barWidth, int minSize);

}  // namespace ostrel::win
