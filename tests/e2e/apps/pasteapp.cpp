// pasteapp.exe OUTFILE [X Y]
// A window "PasteApp" holding one multi-line edit and no drop target. Whenever the edit's text
// changes, the whole text is written as UTF-8 to OUTFILE.
#include "AppCommon.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kEditId = 1;

class PasteWindow final : public e2e::MainWindow {
public:
    explicit PasteWindow(std::wstring outFile) : outFile_(std::move(outFile)) {}

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        switch (msg) {
            case WM_CREATE:
                edit_ = ::CreateWindowExW(
                    WS_EX_CLIENTEDGE, L"EDIT", L"",
                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0, 0, 0,
                    Hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)),
                    reinterpret_cast<CREATESTRUCTW*>(lp)->hInstance, nullptr);
                return edit_ ? 0 : -1;
            case WM_SIZE:
                ::MoveWindow(edit_, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
                return 0;
            case WM_SETFOCUS:
                ::SetFocus(edit_);
                return 0;
            case WM_COMMAND:
                if (LOWORD(wp) == kEditId && HIWORD(wp) == EN_CHANGE) SaveEditText();
                return 0;
        }
        return MainWindow::HandleMessage(msg, wp, lp);
    }

    void SaveEditText()
    {
        int n = ::GetWindowTextLengthW(edit_);
        std::vector<wchar_t> buf(static_cast<size_t>(n) + 1);
        n = ::GetWindowTextW(edit_, buf.data(), n + 1);
        e2e::WriteFileWhole(outFile_, e2e::ToUtf8(buf.data(), n));
    }

    std::wstring outFile_;
    HWND edit_ = nullptr;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    e2e::Options options;
    if (!e2e::ParseOptions(__argc, __wargv, 700, 450, options)) return 2;

    PasteWindow window(options.outFile);
    if (!window.Create(L"OstrelPasteApp", L"PasteApp", options)) return 4;
    return e2e::RunMessageLoop();
}
