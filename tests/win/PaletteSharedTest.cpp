// The palette with a shared library beside the user's own, through a stand-in for a share whose
// scans and reads answer only when the test lets them: the palette answers meanwhile, the list
// says that it reads, a later click wins, and a share that cannot be reached is told.
#include "core/SharedLibrary.h"
#include "core/Texts.h"
#include "platform/CategoryLoader.h"
#include "platform/Messages.h"
#include "support/win/MessagePump.h"
#include "support/win/PaletteDriver.h"
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using ostrel::test::PaletteDriver;
using ostrel::test::PumpUntil;
using ostrel::test::TempFolder;
using ostrel::win::FromW;
using ostrel::win::ToW;

namespace {

// The shared folder as if it lay on the network: its scans and reads wait while their gate is
// shut; everything else is the system's.
class SlowShare final : public ostrel::win::LibraryAccess {
public:
    explicit SlowShare(std::u16string root) : root_(std::move(root)) {}
    ~SlowShare() override { Open(scans_), Open(reads_); }

    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool open = true;
        int passed = 0;  // calls that went through it
    };
    Gate& Scans() const { return scans_; }
    Gate& Reads() const { return reads_; }
    static void Shut(Gate& g)
    {
        std::lock_guard<std::mutex> held(g.lock);
        g.open = false;
    }
    static void Open(Gate& g)
    {
        std::lock_guard<std::mutex> held(g.lock);
        g.open = true;
        g.changed.notify_all();
    }
    static int Passed(Gate& g)
    {
        std::lock_guard<std::mutex> held(g.lock);
        return g.passed;
    }

    bool OnNetwork(const std::u16string& path) const override { return path.starts_with(root_); }
    std::vector<ostrel::Category> Scan(const std::u16string& root, const ostrel::win::Stopped& stopped) const override
    {
        Wait(scans_);
        return LibraryAccess::Scan(root, stopped);
    }
    void Read(const std::u16string& folder,
              const std::function<void(std::u16string&& text, const std::u16string& name)>& add,
              const std::function<void(size_t count)>& found) const override
    {
        Wait(reads_);
        LibraryAccess::Read(folder, add, found);
        ++returned_;
    }
    int Returned() const { return returned_; }

private:
    static void Wait(Gate& g)
    {
        std::unique_lock<std::mutex> held(g.lock);
        g.changed.wait(held, [&] { return g.open; });
        ++g.passed;
    }
    std::u16string root_;
    mutable Gate scans_, reads_;
    mutable std::atomic<int> returned_{0};
};

// The balloons' texts, as the palette hands them to the shell.
std::vector<std::wstring> balloons;
BOOL WINAPI Notified(DWORD message, PNOTIFYICONDATAW data)
{
    if (message == NIM_MODIFY && (data->uFlags & NIF_INFO)) balloons.emplace_back(data->szInfo);
    return TRUE;
}

class DesktopPaletteShared : public ::testing::Test {
protected:
    DesktopPaletteShared()
    {
        folder_.MakeFolder(L"Templates\\");
        folder_.MakeFolder(L"Templates\\01_a\\");
        folder_.Write(L"Templates\\01_a\\1.txt", "own one");
        folder_.Write(L"Templates\\01_a\\2.txt", "own two");
        folder_.MakeFolder(L"01_Team\\");
        folder_.MakeFolder(L"01_Team\\01_総務\\");
        folder_.MakeFolder(L"01_Team\\02_案内\\");
        folder_.Write(L"01_Team\\01_総務\\1.txt", "shared one");
        folder_.Write(L"01_Team\\02_案内\\1.txt", "shared two");
        balloons.clear();
    }
    std::u16string ShareRoot() const { return folder_.Path16() + u"01_Team\\"; }
    PaletteConfig Config(const std::u16string& shared)
    {
        const std::wstring line = L"[Library]\r\nShared1=" + ToW(shared) + L"\r\n";
        std::string bytes(line.size() * 4, '\0');
        bytes.resize(
            static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                                      bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr)));
        folder_.Write(L"Ostrel.ini", "\xEF\xBB\xBF" + bytes);
        PaletteConfig config{folder_.Path16() + u"Templates\\", folder_.Path() + L"Ostrel.ini"};
        config.notify = Notified;
        config.library = share_;
        return config;
    }
    static std::vector<std::wstring> GridNames(const PaletteDriver& palette)
    {
        std::vector<std::wstring> names;
        const int rows = ListView_GetItemCount(palette.Grid());
        for (int row = 0; row < rows; ++row) {
            wchar_t text[256] = {};
            ListView_GetItemText(palette.Grid(), row, 1, text, 256);
            names.emplace_back(text);
        }
        return names;
    }
    // Whether anything but the list's background is painted in its client area.
    static bool ListPaintsSomething(HWND list)
    {
        RECT rc{};
        ::GetClientRect(list, &rc);
        HDC screen = ::GetDC(list);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, rc.right, rc.bottom);
        const HGDIOBJ old = ::SelectObject(dc, bitmap);
        ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_WINDOW));
        ::SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
        const COLORREF background = ::GetSysColor(COLOR_WINDOW);
        bool painted = false;
        for (int y = 0; y < rc.bottom && !painted; ++y)
            for (int x = 0; x < rc.right && !painted; ++x) painted = ::GetPixel(dc, x, y) != background;
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        ::ReleaseDC(list, screen);
        return painted;
    }

    TempFolder folder_{L"ostrel-shared"};
    std::shared_ptr<SlowShare> share_ = std::make_shared<SlowShare>(folder_.Path16() + u"01_Team\\");
};

}  // namespace

TEST_F(DesktopPaletteShared, ASharedCategoryReadLateLeavesThePaletteAnsweringAndALaterClickWins)
{
    // The share's scan waits: the user's own categories are there at once.
    SlowShare::Shut(share_->Scans());
    PaletteDriver palette(Config(ShareRoot()));
    EXPECT_EQ(GridNames(palette), std::vector<std::wstring>{L"a"});
    palette.Pause();
    EXPECT_TRUE(palette.Visible());
    EXPECT_EQ(palette.ItemTexts(), (std::vector<std::wstring>{L"own one", L"own two"}));
    // 「再読込」 answers too, the scan still waiting (a second thread waits with it).
    palette.ClickReload();
    EXPECT_EQ(palette.Count(), 2u);

    SlowShare::Open(share_->Scans());
    ASSERT_TRUE(PumpUntil([&] { return GridNames(palette).size() == 3; }, 10000));
    EXPECT_EQ(GridNames(palette), (std::vector<std::wstring>{L"a", L"Team: 総務", L"Team: 案内"}));
    EXPECT_TRUE(balloons.empty());

    // A shared category whose read waits: the list is empty and says so, as no item.
    SlowShare::Shut(share_->Reads());
    palette.ClickRow(1);
    EXPECT_EQ(palette.Count(), 0u);
    EXPECT_TRUE(ListPaintsSomething(palette.List()));
    palette.Pause();
    EXPECT_TRUE(palette.Visible());
    // Enter on the list finds nothing to insert.
    ::SetFocus(palette.List());
    ::SendMessageW(palette.Hwnd(), WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(palette.Visible());
    EXPECT_EQ(palette.Count(), 0u);

    // The user moves on: the own category is listed at once, and the late read is dropped.
    palette.ClickRow(0);
    EXPECT_EQ(palette.ItemTexts(), (std::vector<std::wstring>{L"own one", L"own two"}));
    SlowShare::Open(share_->Reads());
    ASSERT_TRUE(PumpUntil([&] { return share_->Returned() == 1; }, 10000));
    // Its result, posted as the read ends, finds the palette moved on: nothing can show that it
    // is dropped but the list staying as it is for a while.
    PumpUntil([&] { return palette.Count() != 2; }, 500);
    EXPECT_EQ(palette.ItemTexts(), (std::vector<std::wstring>{L"own one", L"own two"}));

    // A shared category read while the user waits for it.
    palette.ClickRow(2);
    ASSERT_TRUE(PumpUntil([&] { return palette.Count() == 1; }, 10000));
    EXPECT_EQ(palette.ItemText(0), L"shared two");

    // The search finds the shared snippets under their categories' names.
    ASSERT_TRUE(palette.WaitUntilSearchReady(20000));
    palette.SetSearchText(L"shared");
    EXPECT_EQ(palette.ItemTexts(), (std::vector<std::wstring>{L"shared one", L"shared two"}));
}

TEST_F(DesktopPaletteShared, ASharedFolderThatCannotBeReachedIsToldAtTheStartAndAgainAtReload)
{
    const std::u16string missing = folder_.Path16() + u"gone\\";
    PaletteDriver palette(Config(missing));
    ASSERT_TRUE(PumpUntil([] { return !balloons.empty(); }, 10000));
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(FromW(balloons[0]).find(ostrel::texts::SharedCannotRead(u"").substr(0, 10)), 0u);
    EXPECT_NE(balloons[0].find(ToW(ostrel::ShortenedInMiddle(missing, 80))), std::wstring::npos);
    EXPECT_EQ(GridNames(palette), std::vector<std::wstring>{L"a"});
    palette.Pause();
    EXPECT_EQ(palette.Count(), 2u);

    ::SendMessageW(palette.Hwnd(), ostrel::win::WM_TRAY, 0, NIN_BALLOONTIMEOUT);
    palette.ClickReload();
    ASSERT_TRUE(PumpUntil([] { return balloons.size() == 2; }, 10000));
    EXPECT_EQ(balloons[1], balloons[0]);
    EXPECT_EQ(palette.Count(), 2u);
}
