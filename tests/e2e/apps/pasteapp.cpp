// pasteapp.exe OUTFILE [X Y]
// A window "PasteApp" holding one multi-line edit and no drop target. Whenever the edit's text
// changes, the whole text is written as UTF-8 to OUTFILE.
#include "AppCommon.h"

#include <vector>

namespace {

e2e::Options g_options;
HWND g_edit = nullptr;
constexpr int kEditId = 1;

void SaveEditText()
{
    int n = ::GetWindowTextLengthW(g_edit);
    std::vector<wchar_t> buf(static_cast<size_t>(n) + 1);
    n = ::GetWindowTextW(g_edit, buf.data(), n + 1);
    e2e::WriteFileWhole(g_options.outFile, e2e::ToUtf8(buf.data(), n));
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE:
        g_edit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0,
                                   0, 0, 0, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)),
                                   reinterpret_cast<CREATESTRUCTW*>(lp)->hInstance, nullptr);
        return g_edit ? 0 : -1;
    case WM_SIZE:
        ::MoveWindow(g_edit, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return 0;
    case WM_SETFOCUS:
        ::SetFocus(g_edit);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == kEditId && HIWORD(wp) == EN_CHANGE) SaveEditText();
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    if (!e2e::ParseOptions(__argc, __wargv, 700, 450, g_options)) return 2;

    if (!e2e::CreateMainWindow(instance, L"OstrelPasteApp", L"PasteApp", WndProc, g_options)) return 4;
    return e2e::RunMessageLoop();
}
