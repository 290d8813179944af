#pragma once
// A window of another thread for text to arrive in, as a program's would be.
#include "platform/Win.h"
#include "support/win/EditWindow.h"

#include <string>
#include <thread>

namespace ostrel::test {

// A program on a thread of its own that, like a browser, comes to the front at once but gives
// its edit the focus back only delayMs after it is activated again (until then the focus is on
// its top-level window). It starts in front with the focus in its edit.
class LateFocusProgram {
public:
    explicit LateFocusProgram(DWORD delayMs)
        : ready_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          thread_([this, delayMs] { Run(delayMs); })
    {
        ::WaitForSingleObject(ready_.get(), 5000);
    }
    ~LateFocusProgram()
    {
        ::SetEvent(stop_.get());
        thread_.join();
    }
    LateFocusProgram(const LateFocusProgram&) = delete;
    LateFocusProgram& operator=(const LateFocusProgram&) = delete;

    HWND top() const { return top_; }
    HWND edit() const { return edit_; }
    std::u16string Text() const { return EditWindow::WindowText(edit_); }

private:
    void Run(DWORD delayMs)
    {
        EditWindow window(L"Late focus", 150, 150);
        top_ = window.top();
        edit_ = window.edit();
        ::SetForegroundWindow(top_);
        ::SetFocus(edit_);
        bool wasInFront = true;
        DWORD activated = 0;
        ::SetEvent(ready_.get());
        HANDLE stop = stop_.get();
        while (::MsgWaitForMultipleObjects(1, &stop, FALSE, 5, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            const bool inFront = ::GetForegroundWindow() == top_;
            if (inFront && !wasInFront) {
                activated = ::GetTickCount();
                ::SetFocus(top_);  // the page is not ready yet
            }
            if (inFront && activated && ::GetTickCount() - activated >= delayMs) {
                ::SetFocus(edit_);
                activated = 0;
            }
            wasInFront = inFront;
        }
    }

    ostrel::win::UniqueHandle ready_, stop_;
    HWND top_ = nullptr, edit_ = nullptr;
    std::thread thread_;
};

}  // namespace ostrel::test
