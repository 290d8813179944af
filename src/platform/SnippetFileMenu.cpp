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
    HRESULT Open(HWND owner, const std::u16string& path) override;
    HRESULT Show(const std::u16string& path) override;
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

// The program the shell hands the file to may be one already running (an editor that opens it in
// a tab of its window), which is none of the processes the shell could name: whichever takes it
// may come to the front. Given while this program is in front, which the right to give needs.
void LetAnyProgramComeToTheFront()
{
    if (!::AllowSetForegroundWindow(ASFW_ANY))
        ReportUnseen(L"letting the shell's program come to the front", ::GetLastError());
}

HRESULT SystemShell::Open(HWND owner, const std::u16string& path)
{
    LetAnyProgramComeToTheFront();
    if (ShellOpen(owner, path, nullptr, true)) return S_OK;
    const DWORD error = ::GetLastError();
    if (error != ERROR_CANCELLED) ReportUnseen(L"opening a snippet's file", error);
    return HRESULT_FROM_WIN32(error ? error : ERROR_NO_ASSOCIATION);
}

HRESULT SystemShell::Show(const std::u16string& path)
{
    LetAnyProgramComeToTheFront();
    PIDLIST_ABSOLUTE found = nullptr;
    HRESULT hr = ::SHParseDisplayName(W(path), nullptr, &found, 0, nullptr);
    const std::unique_ptr<ITEMIDLIST, decltype(&::ILFree)> item(found, &::ILFree);
    // An item alone: its parent folder is opened with it selected.
    if (SUCCEEDED(hr)) hr = ::SHOpenFolderAndSelectItems(item.get(), 0, nullptr, 0);
    if (FAILED(hr)) ReportUnseen(L"showing a snippet's file", static_cast<DWORD>(hr));
    return SUCCEEDED(hr) ? S_OK : hr;
}

}  // namespace

SnippetShell& SystemSnippetShell()
{
    static SystemShell shell;
    return shell;
}

bool ShellOpen(HWND owner, const std::u16string& path, const wchar_t* verb, bool quiet)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = quiet ? SEE_MASK_FLAG_NO_UI : 0;
    info.hwnd = owner;
    info.lpVerb = verb;
    info.lpFile = W(path);
    info.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&info) != FALSE;
}

}  // namespace ostrel::win
