// A second start's request for the settings window: its argument, and the message it posts to
// the running instance's palette.
#include "platform/SettingsRequest.h"

#include "support/win/MessagePump.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace win = ostrel::win;

TEST(AsksForSettings, OnlyAnArgumentAfterTheProgramsPathCounts)
{
    struct Case {
        const wchar_t* commandLine;
        bool asks;
    } cases[] = {
        {L"\"C:\\Program Files\\Ostrel\\Ostrel.exe\" /settings", true},
        {L"C:\\Ostrel\\Ostrel.exe /SETTINGS", true},
        {L"Ostrel.exe /background \"/Settings\"", true},
        {L"\"C:\\Program Files\\Ostrel\\Ostrel.exe\"", false},
        {L"\"C:\\Program Files\\Ostrel\\Ostrel.exe\" ", false},
        // The program's own path, however it reads, is not an argument.
        {L"\"C:\\a /settings\\Ostrel.exe\"", false},
        {L"/settings", false},
        {L"Ostrel.exe /settingsX", false},
        {L"Ostrel.exe -settings", false},
        {L"Ostrel.exe \"/settings x\"", false},
        {L"", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].commandLine);
        EXPECT_EQ(win::AsksForSettings(cases[i].commandLine), cases[i].asks);
    }
}

namespace {

// A stand-in for the running instance's palette: a hidden top-level window of the palette's class
// in this process, with a procedure of the test's own that records the messages posted to it. A
// class of that name that this process registered before (for a real palette) is put back after.
class DesktopOpenSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        saved_.cbSize = sizeof(saved_);
        hadClass_ = ::GetClassInfoExW(instance, win::kPaletteWindowClass, &saved_);
        if (hadClass_) {
            ASSERT_TRUE(::UnregisterClassW(win::kPaletteWindowClass, instance));
        }
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = Proc;
        wc.hInstance = instance;
        wc.lpszClassName = win::kPaletteWindowClass;
        ASSERT_NE(::RegisterClassExW(&wc), 0);
        // No palette of another test may be there to take the message.
        ASSERT_EQ(::FindWindowExW(nullptr, nullptr, win::kPaletteWindowClass, nullptr), nullptr);
        received().clear();
    }
    void TearDown() override
    {
        if (palette_) ::DestroyWindow(palette_);
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        ::UnregisterClassW(win::kPaletteWindowClass, instance);
        if (hadClass_) {
            saved_.lpszClassName = win::kPaletteWindowClass;
            ::RegisterClassExW(&saved_);
        }
    }
    void MakePalette()
    {
        palette_ = ::CreateWindowExW(0, win::kPaletteWindowClass, L"Ostrel", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                     nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(palette_, nullptr);
    }
    static std::vector<UINT>& received()
    {
        static std::vector<UINT> messages;
        return messages;
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg >= 0xC000) received().push_back(msg);  // the registered messages
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }

    HWND palette_ = nullptr;
    bool hadClass_ = false;
    WNDCLASSEXW saved_{};
};

}  // namespace

TEST_F(DesktopOpenSettings, TheHiddenPaletteIsPostedTheRegisteredMessage)
{
    MakePalette();
    ASSERT_FALSE(::IsWindowVisible(palette_));
    const UINT message = win::OpenSettingsMessage();
    ASSERT_GE(message, 0xC000u);
    EXPECT_TRUE(win::AllowOpenSettingsMessage(palette_));

    ASSERT_TRUE(win::OpenSettingsOfRunningInstance());
    ASSERT_TRUE(ostrel::test::PumpUntil([] { return !received().empty(); }, 5000));
    EXPECT_EQ(received(), std::vector<UINT>{message});
}

TEST_F(DesktopOpenSettings, WithoutAPaletteNothingIsPosted)
{
    EXPECT_FALSE(win::OpenSettingsOfRunningInstance());
    // A window of another class is not taken for it.
    const HWND other = ::CreateWindowExW(0, L"STATIC", L"Ostrel", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                         nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(win::OpenSettingsOfRunningInstance());
    ::DestroyWindow(other);
}
