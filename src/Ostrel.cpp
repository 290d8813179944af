// Program entry: one instance per logon session, then the palette and the message loop.
#include "MainU.h"
#include "core/Texts.h"
#include "platform/App.h"
#include "platform/Hardening.h"
#include "platform/SettingsRequest.h"
#include "platform/SingleInstance.h"
#include "platform/StartChecks.h"

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Before anything else can load a library: only the system folder's DLLs from here on. The
    // program goes on whatever the answer; there is nothing better to do without it.
    ostrel::win::LoadLibrariesFromSystemOnly();

    // Run from inside a zip, the program is a temporary copy that goes with everything made
    // beside it: the user is told to extract it first, and nothing is made.
    if (ostrel::win::StartedFromArchive()) {
        ::MessageBoxW(nullptr, ostrel::win::W(ostrel::texts::kStartedFromZip), ostrel::win::W(ostrel::texts::kAppName),
                      MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
        return 0;
    }

    // A second start ends at once; with /settings it first asks the one running for its settings
    // window.
    const bool settings = ostrel::win::AsksForSettings(::GetCommandLineW());
    ostrel::win::SingleInstance instance(ostrel::win::W(ostrel::texts::kMutexName));
    if (instance.AnotherRuns()) {
        // The one running may have taken the guard and not made its palette yet: asked again for
        // a few seconds.
        for (int attempt = 0; settings && !ostrel::win::OpenSettingsOfRunningInstance() && attempt < 60; ++attempt)
            ::Sleep(50);
        return 0;
    }

    // COM and OLE (a single-threaded apartment) for the clipboard and the drag.
    const ostrel::win::ScopedOleInit ole;
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES;
    ::InitCommonControlsEx(&icc);

    TF_main F_main;
    ostrel::win::Guarded([&] { F_main.FormCreate(); });
    if (settings && F_main.Hwnd()) ostrel::win::Guarded([&] { F_main.OpenSettings(); });
    // Without its window the program has no tray icon and no hotkey: nothing to run.
    if (F_main.Hwnd())
        ostrel::win::RunMessageLoop(F_main.Hwnd(), [&](MSG& msg) { return F_main.BeforeTranslate(msg); });
    // Exit gave back the tray icon and the hotkey; then the guard, before the palette goes. The
    // library's reading (it only reads) is waited for a moment; one that hangs on a slow share is
    // not run into by the process's end.
    instance.Release();
    if (!F_main.StopReadingLibrary(1000)) ::ExitProcess(0);
    return 0;
}
