#pragma once
// A folder of the test's own in the temporary folder, removed with everything in it when the test
// ends: tests that run side by side as processes of their own never meet in it.
#include "platform/Win.h"

#include <atomic>
#include <string>
#include <string_view>

namespace ostrel::test {

class TempFolder {
public:
    // %TEMP%\<name>-<process id>-<a count>\ ; made empty.
    explicit TempFolder(std::wstring_view name)
    {
        static std::atomic<int> made{0};
        wchar_t temp[MAX_PATH + 1]{};
        const DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
        path_ = std::wstring(temp, n) + std::wstring(name) + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(made++) + L"\\";
        RemoveTree(path_);
        ::CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~TempFolder() { RemoveTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending in a backslash.
    const std::wstring& Path() const { return path_; }
    std::u16string Path16() const { return ostrel::win::FromW(path_); }

    // A folder (ending in a backslash) or a file of the given bytes, by its path under the folder.
    void MakeFolder(const std::wstring& relative) const { ::CreateDirectoryW((path_ + relative).c_str(), nullptr); }
    void Write(const std::wstring& relative, std::string_view bytes) const
    {
        ostrel::win::UniqueFileHandle f(::CreateFileW((path_ + relative).c_str(), GENERIC_WRITE, 0, nullptr,
                                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (f) ::WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }

    // Removes folder (ending in a backslash) and everything in it.
    static void RemoveTree(const std::wstring& folder)
    {
        WIN32_FIND_DATAW fd;
        {
            ostrel::win::UniqueFindHandle find(::FindFirstFileW((folder + L"*").c_str(), &fd));
            if (find) {
                do {
                    const std::wstring name = fd.cFileName;
                    if (name == L"." || name == L"..") continue;
                    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                        RemoveTree(folder + name + L"\\");
                    } else {
                        ::SetFileAttributesW((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                        ::DeleteFileW((folder + name).c_str());
                    }
                } while (::FindNextFileW(find.get(), &fd));
            }
        }
        ::RemoveDirectoryW(folder.c_str());
    }

private:
    std::wstring path_;
};

}  // namespace ostrel::test
