#include "platform/SnippetFileMenu.h"

#include "core/Texts.h"
#include "platform/App.h"

#include <shellapi.h>
#include <shlobj.h>

#include <memory>

namespace ostrel::win {

namespace {

class SystemShell final : public SnippetShell {
public:
    UINT Track(HWND owner, POINT at, bool canEdit) override;
    bool Open(HWND owner, const std::u16string& path) override;
    bool Show(const std::u16string& path) override;
};

UINT SystemShell::Track(HWND owner, POINT at, bool canEdit)
{
    const UniqueMenu menu(::CreatePopupMenu());
    if (!menu) {
        ReportUnseen(L"making a snippet's menu", ::GetLastError());
        return kNoSnippetCommand;
    }
    if (!::AppendMenuW(menu.get(), MF_STRING | (canEdit ? 0 : MF_GRAYED), kEditSnippetFile, W(texts::kEditSnippet)) ||
        !::AppendMenuW(menu.get(), MF_STRING, kShowSnippetInFolder, W(texts::kShowInFolder))) {
        ReportUnseen(L"filling a snippet's menu", ::GetLastError());
        return kNoSnippetCommand;
    }
    // The command comes back here rather than as a WM_COMMAND to the owner; the right button
    // chooses in it as the left does.
    return static_cast<UINT>(
        ::TrackPopupMenuEx(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, owner, nullptr));
}

bool SystemShell::Open(HWND owner, const std::u16string& path)
{
    UniqueHandle process;
    if (!ShellOpen(owner, path, nullptr, &process)) {
        ReportUnseen(L"opening a snippet's file", ::GetLastError());
        return false;
    }
    // The editor may take the foreground from the palette, which hides next.
    if (process) ::AllowSetForegroundWindow(::GetProcessId(process.get()));
    return true;
}

bool SystemShell::Show(const std::u16string& path)
{
    PIDLIST_ABSOLUTE found = nullptr;
    HRESULT hr = ::SHParseDisplayName(W(path), nullptr, &found, 0, nullptr);
    const std::unique_ptr<ITEMIDLIST, decltype(&::ILFree)> item(found, &::ILFree);
    // An item alone: its parent folder is opened with it selected.
    if (SUCCEEDED(hr)) hr = ::SHOpenFolderAndSelectItems(item.get(), 0, nullptr, 0);
    if (FAILED(hr)) ReportUnseen(L"showing a snippet's file", static_cast<DWORD>(hr));
    return SUCCEEDED(hr);
}

}  // namespace

SnippetShell& SystemSnippetShell()
{
    static SystemShell shell;
    return shell;
}

bool ShellOpen(HWND owner, const std::u16string& path, const wchar_t* verb, UniqueHandle* process)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = process ? SEE_MASK_NOCLOSEPROCESS : 0;
    info.hwnd = owner;
    info.lpVerb = verb;
    info.lpFile = W(path);
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&info)) return false;
    if (process) process->reset(info.hProcess);
    return true;
}

}  // namespace ostrel::win
