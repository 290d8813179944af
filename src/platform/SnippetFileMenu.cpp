#include "platform/SnippetFileMenu.h"

#include "core/Texts.h"

#include <shellapi.h>
#include <shlobj.h>

#include <memory>

namespace ostrel::win {

SnippetMenuTracker snippetMenuTracker = TrackSnippetFileMenu;
FileOpener fileOpener = OpenWithAssociatedProgram;
FileShower fileShower = ShowFileInFolder;

UINT TrackSnippetFileMenu(HWND owner, POINT at, bool canEdit)
{
    const UniqueMenu menu(::CreatePopupMenu());
    if (!menu) return kNoSnippetCommand;
    if (!::AppendMenuW(menu.get(), MF_STRING | (canEdit ? 0 : MF_GRAYED), kEditSnippetFile, W(texts::kEditSnippet)) ||
        !::AppendMenuW(menu.get(), MF_STRING, kShowSnippetInFolder, W(texts::kShowInFolder)))
        return kNoSnippetCommand;
    // The command comes back here rather than as a WM_COMMAND to the owner; the right button
    // chooses in it as the left does.
    return static_cast<UINT>(
        ::TrackPopupMenuEx(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, owner, nullptr));
}

bool OpenWithAssociatedProgram(HWND owner, const std::u16string& path)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.hwnd = owner;
    info.lpVerb = nullptr;  // the type's default verb
    info.lpFile = W(path);
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&info)) return false;
    // The editor may take the foreground from the palette, which hides next.
    const UniqueHandle process(info.hProcess);
    if (process) ::AllowSetForegroundWindow(::GetProcessId(process.get()));
    return true;
}

bool ShowFileInFolder(const std::u16string& path)
{
    const std::unique_ptr<ITEMIDLIST, decltype(&::ILFree)> item(::ILCreateFromPathW(W(path)), &::ILFree);
    // An item alone: its parent folder is opened with it selected.
    return item && SUCCEEDED(::SHOpenFolderAndSelectItems(item.get(), 0, nullptr, 0));
}

}  // namespace ostrel::win
