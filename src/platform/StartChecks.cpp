#include "platform/StartChecks.h"

#include "core/ArchiveFolder.h"
#include "core/Texts.h"
#include "platform/App.h"
#include "platform/File.h"
#include "platform/Library.h"

#include <shlobj.h>

#include <atomic>

namespace ostrel::win {

namespace {

std::u16string TempFolder()
{
    wchar_t buf[MAX_PATH + 1]{};
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, buf);
    if (n == 0 || n > MAX_PATH) return {};
    return FromW(std::wstring(buf, n));
}

std::u16string WithTrailingBackslash(std::u16string folder)
{
    if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    return folder;
}

}  // namespace

bool StartedFromArchive()
{
    const std::u16string temp = TempFolder();
    if (temp.empty()) return false;
    return InsideArchiveExtraction(LongPath(ExeFolder()), LongPath(temp));
}

bool FolderWritable(const std::u16string& folder)
{
    static std::atomic<unsigned> made{0};
    const std::u16string base =
        WithTrailingBackslash(folder) + u"~ostrel-" + FromW(std::to_wstring(::GetCurrentProcessId())) + u"-";
    // A name somebody else's file already has is tried again with the next one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::u16string name = base + FromW(std::to_wstring(made++)) + u".tmp";
        UniqueFileHandle file(
            ::CreateFileW(W(name), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (file) return true;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

std::u16string UserFolder()
{
    PWSTR path = nullptr;
    const HRESULT hr = ::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
    std::u16string folder;
    if (SUCCEEDED(hr) && path) folder = WithTrailingBackslash(FromW(path)) + texts::kUserFolder;
    ::CoTaskMemFree(path);  // also on failure: the call may have given a block
    return folder;
}

bool FirstStartPending(const std::u16string& userFolder)
{
    if (userFolder.empty()) return false;
    if (::GetFileAttributesW(W(userFolder + texts::kFirstStartMark)) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

void MarkFirstStart(const std::u16string& userFolder)
{
    if (userFolder.empty()) return;
    if (!::CreateDirectoryW(W(userFolder), nullptr)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS) {
            ReportUnseen(L"making the user's folder", error);
            return;
        }
    }
    const UniqueFileHandle mark(::CreateFileW(W(userFolder + texts::kFirstStartMark), GENERIC_WRITE, 0, nullptr,
                                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!mark) ReportUnseen(L"marking the first start", ::GetLastError());
}

}  // namespace ostrel::win
