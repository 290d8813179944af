// The window base: which messages reach the object, and what becomes of the window when the
// window or the object goes first.
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ostrel::win::Window;

// Notes each message that a Window hands to its object, then passes it on to DefaultHandling. The
// tests read that record to check that it starts with WM_NCCREATE and ends with WM_NCDESTROY, and
// they ask the system whether the window still exists after Destroy or after the object's end.
class RecordingWindow final : public Window {
public:
    explicit RecordingWindow(std::vector<UINT>& seen) : seen_(seen) {}

    bool Make()
    {
        ostrel::win::RegisterWindowClass({.name = L"OstrelTestWindow"});
        return Create(0, L"OstrelTestWindow", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr) != nullptr;
    }
    using Window::Destroy;
    HWND hwndAtCreate = nullptr;

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        seen_.push_back(msg);
        // Create has not returned yet at this point, so this shows that the handle is already set
        // during creation.
        if (msg == WM_CREATE) hwndAtCreate = Hwnd();
        return DefaultHandling(msg, wp, lp);
    }
    // Belongs to the test and must be declared before the window object, since messages still
    // arrive while the window is destroyed.
    std::vector<UINT>& seen_;
};

}  // namespace

TEST(Window, ObjectSeesItsWindowFromNcCreateToNcDestroyAndCanMakeAnother)
{
    std::vector<UINT> seen;
    RecordingWindow w(seen);
    ASSERT_TRUE(w.Make());
    HWND first = w.Hwnd();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(w.hwndAtCreate, first);

    w.Destroy();
    EXPECT_EQ(w.Hwnd(), nullptr);
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_EQ(seen.back(), static_cast<UINT>(WM_NCDESTROY));

    // Make registers the same class name a second time, which must not keep the new window from
    // being created.
    ASSERT_TRUE(w.Make());
    EXPECT_TRUE(::IsWindow(w.Hwnd()));
}

TEST(Window, ObjectThatGoesFirstTakesItsWindow)
{
    std::vector<UINT> seen;
    HWND hwnd = nullptr;
    {
        RecordingWindow w(seen);
        ASSERT_TRUE(w.Make());
        hwnd = w.Hwnd();
    }
    EXPECT_FALSE(::IsWindow(hwnd));
}
