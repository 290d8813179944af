// slowowner.exe OUTFILE [X Y] [--render-ms N]
// A window "SlowOwner" whose program copied a text in several formats and renders each only when
// asked, N milliseconds later (1000 by default), as a large range of an office program or a
// remote desktop's clipboard does: the text "slow owner's text" as CF_UNICODETEXT, "HTML Format",
// "Rich Text Format" and three formats of its own. Each request is logged to OUTFILE.log as
// "asked", each format's data given as "rendered"; "offered" once the clipboard holds the formats.
#include "AppCommon.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

e2e::Options g_options;
DWORD g_renderMs = 1000;

constexpr char kText[] = "slow owner's text";

std::vector<UINT> Formats()
{
    return {CF_UNICODETEXT,
            ::RegisterClipboardFormatW(L"HTML Format"),
            ::RegisterClipboardFormatW(L"Rich Text Format"),
            ::RegisterClipboardFormatW(L"Ostrel E2E Slow 1"),
            ::RegisterClipboardFormatW(L"Ostrel E2E Slow 2"),
            ::RegisterClipboardFormatW(L"Ostrel E2E Slow 3")};
}

// The data of a format: the text in UTF-16 for CF_UNICODETEXT, in its bytes for the others.
ostrel::win::UniqueGlobal DataOf(UINT format)
{
    std::string bytes(kText, sizeof kText);
    if (format == CF_UNICODETEXT) {
        std::wstring text(kText, kText + sizeof kText - 1);
        bytes.assign(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
    }
    ostrel::win::UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
    if (ostrel::win::GlobalLockGuard lock(block.get()); lock.get()) std::memcpy(lock.get(), bytes.data(), bytes.size());
    return block;
}

class SlowOwnerWindow final : public e2e::MainWindow {
public:
    bool Offer()
    {
        if (!::OpenClipboard(Hwnd())) return false;
        bool offered = ::EmptyClipboard() != FALSE;
        for (UINT format : Formats()) ::SetClipboardData(format, nullptr);  // null: rendered when asked
        for (UINT format : Formats()) offered = offered && ::IsClipboardFormatAvailable(format);
        ::CloseClipboard();
        return offered;
    }

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        switch (msg) {
            case WM_RENDERFORMAT: {
                e2e::AppendLog(g_options.outFile, "asked");
                ::Sleep(g_renderMs);
                ostrel::win::UniqueGlobal block = DataOf(static_cast<UINT>(wp));
                if (block && ::SetClipboardData(static_cast<UINT>(wp), block.get())) block.release();
                e2e::AppendLog(g_options.outFile, "rendered");
                return 0;
            }
            case WM_RENDERALLFORMATS:
                return 0;  // the copy goes with the program, as when it ends without rendering
        }
        return MainWindow::HandleMessage(msg, wp, lp);
    }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    if (!e2e::ParseOptions(__argc, __wargv, 860, 480, g_options)) return 2;
    for (int i = 1; i + 1 < __argc; ++i)
        if (std::wcscmp(__wargv[i], L"--render-ms") == 0) g_renderMs = static_cast<DWORD>(_wtoi(__wargv[i + 1]));
    SlowOwnerWindow window;
    if (!window.Create(L"OstrelSlowOwner", L"SlowOwner", g_options)) return 4;
    if (!window.Offer()) return 5;
    e2e::AppendLog(g_options.outFile, "offered");
    return e2e::RunMessageLoop();
}
