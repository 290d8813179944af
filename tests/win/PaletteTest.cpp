// The palette made in this process, with a small library beside the test executable: its
// layout at 96 DPI, and again after the window has moved to a monitor of 144 DPI.
#include "MainU.h"
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring Path(const std::u16string& s)
{
    return ostrel::win::ToW(s);
}

// Holds a named mutex for its life: the palette tests share the template root beside the
// executable, and CTest runs them side by side as processes of their own.
class CrossProcessLock {
public:
    explicit CrossProcessLock(const wchar_t* name) : mutex_(::CreateMutexW(nullptr, FALSE, name))
    {
        // An abandoned mutex (a test that crashed) is taken over; two minutes is far beyond any
        // palette test.
        const DWORD waited = mutex_ ? ::WaitForSingleObject(mutex_.get(), 120'000) : WAIT_FAILED;
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        EXPECT_TRUE(held_) << "the template root beside the executable stayed taken";
    }
    ~CrossProcessLock()
    {
        if (held_) ::ReleaseMutex(mutex_.get());
    }
    CrossProcessLock(const CrossProcessLock&) = delete;
    CrossProcessLock& operator=(const CrossProcessLock&) = delete;

private:
    ostrel::win::UniqueHandle mutex_;
    bool held_ = false;
};

// A template root beside the executable for the life of the test, with one category "01_a" of
// the given snippet files, removed afterwards. One test at a time has it.
class LibraryBesideExe {
public:
    struct File {
        const wchar_t* name;
        std::string text;
    };
    explicit LibraryBesideExe(std::vector<File> files = {{L"1.txt", "one line"},
                                                         {L"2.txt", "first line\r\nsecond line"}})
        : files_(std::move(files))
    {
        root_ = Path(GetTemplatesDir());
        ::CreateDirectoryW(root_.c_str(), nullptr);
        ::CreateDirectoryW((root_ + L"01_a").c_str(), nullptr);
        for (const auto& f : files_) Write(std::wstring(L"01_a\\") + f.name, f.text);
    }
    ~LibraryBesideExe()
    {
        for (const auto& f : files_) ::DeleteFileW((root_ + L"01_a\\" + f.name).c_str());
        ::RemoveDirectoryW((root_ + L"01_a").c_str());
        ::RemoveDirectoryW(root_.c_str());
    }

private:
    void Write(const std::wstring& name, const std::string& text)
    {
        HANDLE f = ::CreateFileW((root_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        ::WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        ::CloseHandle(f);
    }
    CrossProcessLock lock_{L"OstrelTestsLibraryBesideExe"};  // first: taken before the files are made
    std::vector<File> files_;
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

std::vector<int> ItemHeights(HWND palette)
{
    std::vector<int> heights;
    const int count = static_cast<int>(::SendMessageW(::GetDlgItem(palette, IDC_LB_text), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) heights.push_back(ItemHeight(palette, i));
    return heights;
}

std::wstring ItemText(HWND palette, int index)
{
    HWND list = ::GetDlgItem(palette, IDC_LB_text);
    const LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, index, 0);
    std::wstring text(static_cast<size_t>(length < 0 ? 0 : length) + 1, L'\0');
    const LRESULT got = ::SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(got < 0 ? 0 : got));
    return text;
}

void ClickReload(HWND palette)
{
    HWND button = ::GetDlgItem(::GetDlgItem(palette, IDC_Panel1), IDC_B_add);
    ::SendMessageW(palette, WM_COMMAND, MAKEWPARAM(IDC_B_add, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void SetWidth(HWND palette, int width)
{
    RECT r{};
    ::GetWindowRect(palette, &r);
    ::SetWindowPos(palette, nullptr, 0, 0, width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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

TEST(Palette, ALongSnippetIsCappedAtTheTallestItemAndKeepsItsWholeText)
{
    std::string longText;
    for (int i = 1; i <= 60; ++i) longText += "line " + std::to_string(i) + "\r\n";
    longText += "the end";
    // One paragraph of 8 MB, first so that it is painted: laid out whole, it would take hours.
    std::string huge;
    for (int i = 0; i < 1'000'000; ++i) huge += "snippet ";
    LibraryBesideExe library({{L"1.txt", huge}, {L"2.txt", longText}, {L"3.txt", "short"}});
    TF_main palette;
    palette.FormCreate();
    HWND h = palette.Hwnd();
    ASSERT_TRUE(h);
    ::ShowWindow(h, SW_SHOWNOACTIVATE);
    ::UpdateWindow(h);  // the items in view painted

    // Windows allows 255 pixels at most and Wine keeps any height: the program asks for no more.
    EXPECT_EQ(ItemHeight(h, 0), 255);
    EXPECT_EQ(ItemHeight(h, 1), 255);
    EXPECT_LT(ItemHeight(h, 2), 255);
    // The list box does not hold the texts, yet every reader of an item gets the whole snippet.
    EXPECT_EQ(ItemText(h, 0), std::wstring(huge.begin(), huge.end()));
    EXPECT_EQ(ItemText(h, 1), std::wstring(longText.begin(), longText.end()));
    EXPECT_EQ(ItemText(h, 2), L"short");
    EXPECT_EQ(::SendMessageW(::GetDlgItem(h, IDC_LB_text), LB_GETTEXTLEN, 3, 0), LB_ERR);
    ::ShowWindow(h, SW_HIDE);
}

TEST(Palette, ItemsAreMeasuredAgainWhenTheListsWidthChanges)
{
    const std::string paragraph =
        "Thank you for your message. We have received your request and will get back to you within two "
        "business days with a detailed answer and a quote.";
    LibraryBesideExe library({{L"1.txt", paragraph}, {L"2.txt", "short"}, {L"3.txt", paragraph + " " + paragraph}});
    TF_main palette;
    palette.FormCreate();
    HWND h = palette.Hwnd();
    ASSERT_TRUE(h);

    // Each width in turn: the heights after the resize are those a fresh fill at that width gives.
    std::vector<int> previous = ItemHeights(h);
    for (int width : {420, 900, 600}) {
        SetWidth(h, width);
        const std::vector<int> resized = ItemHeights(h);
        EXPECT_NE(resized, previous) << "width " << width;
        ClickReload(h);
        EXPECT_EQ(ItemHeights(h), resized) << "width " << width;
        previous = resized;
    }
}
