#include "platform/FolderPicker.h"

#include "platform/App.h"

#include <shobjidl.h>

#include <memory>

namespace ostrel::win {

std::optional<std::u16string> PickFolder(HWND owner)
{
    ComPtr<IFileOpenDialog> dialog;
    HRESULT hr = ::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog));
    if (FAILED(hr)) {
        ReportUnseen(L"making the folder picker", static_cast<DWORD>(hr));
        return std::nullopt;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(dialog->GetOptions(&options)))
        dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    hr = dialog->Show(owner);
    if (FAILED(hr)) {
        if (hr != HRESULT_FROM_WIN32(ERROR_CANCELLED))
            ReportUnseen(L"showing the folder picker", static_cast<DWORD>(hr));
        return std::nullopt;
    }
    ComPtr<IShellItem> item;
    if (FAILED(dialog->GetResult(&item))) return std::nullopt;
    PWSTR path = nullptr;
    const HRESULT named = item->GetDisplayName(SIGDN_FILESYSPATH, &path);
    const std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> held(path, ::CoTaskMemFree);
    if (FAILED(named) || !path) return std::nullopt;
    return FromW(path);
}

}  // namespace ostrel::win
