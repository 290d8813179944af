// pasteapp.exe OUTFILE [X Y] [--class NAME] [--deny-process] [--deny-token]
// A window "PasteApp" (of class OstrelPasteApp, or NAME) holding one multi-line edit and no drop
// target. Whenever the edit's text changes, the whole text is written as UTF-8 to OUTFILE; every
// key message the app's thread receives is added to OUTFILE.keys as one JSON line:
//   {"msg":"down"|"up"|"sysdown"|"sysup","vk":N,"scan":N,"ext":B,"repeat":B}
// (repeat: a key-down of a key already down, as the keyboard's auto-repeat sends it).
// Whenever the edit's selection changes (looked at after each message the thread dispatches),
// it is written whole to OUTFILE.sel as one JSON line, in UTF-16 units as EM_GETSEL gives them (a
// line break counts two); start and end are the same where only the caret stands:
//   {"start":N,"end":N}
// --deny-process and --deny-token take every right away from other programs on the app's process
// or its token, as an administrator's process stands to a program that is not one; under Wine,
// which keeps no integrity levels, that is how an insert meets one.
#include "AppCommon.h"

#include <aclapi.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kEditId = 1;

class PasteWindow final : public e2e::MainWindow {
public:
    explicit PasteWindow(std::wstring outFile) : outFile_(std::move(outFile)) {}

    // Writes OUTFILE.sel when the selection is not what was last written.
    void SaveSelectionIfMoved()
    {
        DWORD start = 0, end = 0;
        ::SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        if (start == selection_.first && end == selection_.second) return;
        selection_ = {start, end};
        char line[64];
        std::snprintf(line, sizeof line, R"({"start":%lu,"end":%lu})", static_cast<unsigned long>(start),
                      static_cast<unsigned long>(end));
        e2e::WriteFileWhole(outFile_ + L".sel", std::string(line) + "\n");
    }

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
    std::pair<DWORD, DWORD> selection_{~DWORD{0}, ~DWORD{0}};  // none written yet
};

// An empty, protected access list on the object: nobody else may open it for anything.
bool DenyEveryone(HANDLE object)
{
    ACL acl;
    if (!::InitializeAcl(&acl, sizeof acl, ACL_REVISION)) return false;
    return ::SetSecurityInfo(object, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                             nullptr, nullptr, &acl, nullptr) == ERROR_SUCCESS;
}

bool DenyToken()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), READ_CONTROL | WRITE_DAC, &token)) return false;
    const bool denied = DenyEveryone(token);
    ::CloseHandle(token);
    return denied;
}

const char* KeyMessageName(UINT msg)
{
    switch (msg) {
        case WM_KEYDOWN:
            return "down";
        case WM_KEYUP:
            return "up";
        case WM_SYSKEYDOWN:
            return "sysdown";
        case WM_SYSKEYUP:
            return "sysup";
    }
    return nullptr;
}

void RecordKey(const std::wstring& path, const MSG& msg, const char* name)
{
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    char line[160];
    std::snprintf(line, sizeof line, R"({"msg":"%s","vk":%u,"scan":%u,"ext":%s,"repeat":%s})", name,
                  static_cast<unsigned>(msg.wParam), static_cast<unsigned>((msg.lParam >> 16) & 0xFF),
                  (msg.lParam & (1 << 24)) ? "true" : "false", down && (msg.lParam & (1 << 30)) ? "true" : "false");
    e2e::AppendLine(path, line);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    e2e::Options options;
    if (!e2e::ParseOptions(__argc, __wargv, 700, 450, options)) return 2;
    if (options.denyProcess && !DenyEveryone(::GetCurrentProcess())) return 5;
    if (options.denyToken && !DenyToken()) return 5;

    PasteWindow window(options.outFile);
    const std::wstring windowClass = options.windowClass.empty() ? L"OstrelPasteApp" : options.windowClass;
    if (!window.Create(windowClass.c_str(), L"PasteApp", options)) return 4;

    const std::wstring keysFile = options.outFile + L".keys";
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (const char* name = KeyMessageName(msg.message)) RecordKey(keysFile, msg, name);
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        window.SaveSelectionIfMoved();
    }
    return 0;
}
