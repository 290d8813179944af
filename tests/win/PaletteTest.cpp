// The palette made in this process, with a small library beside the test executable: its
// layout at 96 DPI, and again after the window has moved to a monitor of 144 DPI.
#include "MainU.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::wstring Path(const std::u16string& s)
{
    return ostrel::win::ToW(s);
}

// A template root beside the executable for the life of the test, removed afterwards.
class LibraryBesideExe {
public:
    LibraryBesideExe()
    {
        root_ = Path(GetTemplatesDir());
        ::CreateDirectoryW(root_.c_str(), nullptr);
        ::CreateDirectoryW((root_ + L"01_a").c_str(), nullptr);
        Write(L"01_a\\1.txt", "one line");
        Write(L"01_a\\2.txt", "first line\r\nsecond line");
    }
    ~LibraryBesideExe()
    {
        ::DeleteFileW((root_ + L"01_a\\1.txt").c_str());
        ::DeleteFileW((root_ + L"01_a\\2.txt").c_str());
        ::RemoveDirectoryW((root_ + L"01_a").c_str());
        ::RemoveDirectoryW(root_.c_str());
    }

private:
    void Write(const std::wstring& name, const char* text)
    {
        HANDLE f = ::CreateFileW((root_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        ::WriteFile(f, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
        ::CloseHandle(f);
    }
    std::wstring root_;
};

RECT ChildRect(HWND palette, int id)
{
    HWND panel = ::GetDlgItem(palette, IDC_Panel1);
    HWND child = ::GetDlgItem(palette, id);
    if (!child) child = ::GetDlgItem(panel, id);
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int ItemHeight(HWND palette, int index)
{
    return static_cast<int>(::SendMessageW(::GetDlgItem(palette, IDC_LB_text), LB_GETITEMHEIGHT, index, 0));
}

void ExpectLayout(HWND palette, int panel, int grid, int splitter, RECT reload)
{
    RECT p = ChildRect(palette, IDC_Panel1), g = ChildRect(palette, IDC_DBG_bunrui),
         s = ChildRect(palette, IDC_Splitter1), l = ChildRect(palette, IDC_LB_text), b = ChildRect(palette, IDC_B_add);
    EXPECT_EQ(p.bottom - p.top, panel);
    EXPECT_EQ(g.top, panel);
    EXPECT_EQ(g.right - g.left, grid);
    EXPECT_EQ(s.left, grid);
    EXPECT_EQ(s.right - s.left, splitter);
    EXPECT_EQ(l.left, grid + splitter);
    EXPECT_EQ(b.left, reload.left);
    EXPECT_EQ(b.top, reload.top);
    EXPECT_EQ(b.right - b.left, reload.right);
    EXPECT_EQ(b.bottom - b.top, reload.bottom);
}

}  // namespace

TEST(Palette, LayoutAndItemHeightsFollowTheMonitorDpi)
{
    LibraryBesideExe library;
    TF_main palette;
    palette.FormCreate();
    HWND h = palette.Hwnd();
    ASSERT_TRUE(h);
    if (::GetDpiForWindow(h) != 96) GTEST_SKIP() << "the test display is not at 96 DPI";

    ExpectLayout(h, 48, 200, 7, RECT{9, 9, 88, 31});
    const int oneLine96 = ItemHeight(h, 0), twoLines96 = ItemHeight(h, 1);
    // A line of text and 4 pixels above and below it; a second line adds one line height.
    EXPECT_EQ(twoLines96 - oneLine96, oneLine96 - 8);

    RECT suggested{100, 100, 100 + 975, 100 + 525};
    ::SendMessageW(h, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

    RECT outer{};
    ::GetWindowRect(h, &outer);
    EXPECT_EQ(outer.right - outer.left, 975);
    ExpectLayout(h, 72, 300, 11, RECT{14, 14, 132, 47});
    const int oneLine144 = ItemHeight(h, 0), twoLines144 = ItemHeight(h, 1);
    EXPECT_EQ(twoLines144 - oneLine144, oneLine144 - 12);
    EXPECT_GT(oneLine144, oneLine96);
}

TEST(Palette, EveryCaptionFitsItsButtonAndNoButtonOverlapsTheNext)
{
    LibraryBesideExe library;
    TF_main palette;
    palette.FormCreate();
    HWND h = palette.Hwnd();
    ASSERT_TRUE(h);
    if (::GetDpiForWindow(h) != 96) GTEST_SKIP() << "the test display is not at 96 DPI";

    struct Given {
        int id, left, width;
    } given[] = {{IDC_B_add, 9, 88}, {IDC_B_del, 127, 88}, {IDC_B_close, 244, 72}};
    HWND panel = ::GetDlgItem(h, IDC_Panel1);
    int previousRight = 0, previousGivenRight = 0;
    for (const auto& g : given) {
        HWND button = ::GetDlgItem(panel, g.id);
        wchar_t caption[64]{};
        const int length = ::GetWindowTextW(button, caption, 64);
        HDC dc = ::GetDC(button);
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(button, WM_GETFONT, 0, 0)));
        SIZE text{};
        ::GetTextExtentPoint32W(dc, caption, length, &text);
        ::SelectObject(dc, old);
        ::ReleaseDC(button, dc);

        const RECT r = ChildRect(h, g.id);
        const int width = r.right - r.left;
        // The caption and a little room on each side; where that fits, the given width stands.
        EXPECT_GE(width, text.cx + 8) << "button " << g.id;
        if (text.cx + 16 <= g.width) {
            EXPECT_EQ(width, g.width) << "button " << g.id;
        }
        // The gap to the left neighbour stays as given.
        if (previousRight) {
            EXPECT_EQ(r.left - previousRight, g.left - previousGivenRight) << "button " << g.id;
        }
        previousRight = r.right;
        previousGivenRight = g.left + g.width;
    }
}
