#pragma once
// Folders and files that a benchmark makes for its run, removed again at the end (also when the
// run stops on an error), and the small Windows helpers that making them needs.
#include "core/Error.h"
#include "platform/Win.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

inline std::string Utf8(const std::u16string& s)
{
    using ostrel::win::W;
    if (s.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, W(s), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, W(s), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Runs a benchmark's body and passes its exit code on; an error that stops it is printed, and the
// exit code is then 1.
template <typename Run>
int ReportingErrors(Run&& run)
{
    try {
        return run();
    } catch (const ostrel::Error& e) {
        std::printf("error: %s\n", Utf8(e.text()).c_str());
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
    }
    return 1;
}

// The last system error of a call on path, as an exception that stops the run.
inline std::runtime_error SystemError(const char* what, const std::u16string& path)
{
    return std::runtime_error(std::string(what) + " " + Utf8(path) + ": " +
                              Utf8(ostrel::win::FromW(ostrel::win::SystemErrorText(::GetLastError()))));
}

// A tree under root (which ends with "\"). Everything made in it is listed, and removed in reverse
// order when the tree goes. Renames are undone first.
class TempTree {
public:
    // A fresh folder in the temporary folder, named after the benchmark and the process.
    static std::u16string InTemp(const char16_t* name)
    {
        wchar_t temp[MAX_PATH + 1];
        const DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
        if (n == 0 || n > MAX_PATH) throw SystemError("GetTempPathW", u"");
        return ostrel::win::FromW(std::wstring(temp, n)) + name + u"-" +
               ostrel::win::FromW(std::to_wstring(::GetCurrentProcessId())) + u"\\";
    }

    explicit TempTree(std::u16string root) : root_(std::move(root)) { MakeFolder(root_); }
    ~TempTree()
    {
        using ostrel::win::W;
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            const bool folder = it->back() == u'\\';
            if (!(folder ? ::RemoveDirectoryW(W(*it)) : ::DeleteFileW(W(*it))))
                std::fprintf(stderr, "could not remove %s\n", Utf8(*it).c_str());
        }
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::u16string& Root() const { return root_; }

    // path ends with "\".
    void MakeFolder(const std::u16string& path)
    {
        if (!::CreateDirectoryW(ostrel::win::W(path), nullptr)) throw SystemError("CreateDirectoryW", path);
        made_.push_back(path);
    }

    void WriteFile(const std::u16string& path, const std::string& bytes)
    {
        using ostrel::win::W;
        ostrel::win::UniqueFileHandle file(
            ::CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) throw SystemError("CreateFileW", path);
        made_.push_back(path);
        DWORD written = 0;
        if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size())
            throw SystemError("WriteFile", path);
    }

    // Copies a file into the tree.
    void CopyFile(const std::u16string& from, const std::u16string& to)
    {
        using ostrel::win::W;
        if (!::CopyFileW(W(from), W(to), TRUE)) throw SystemError("CopyFileW", from);
        made_.push_back(to);
    }

private:
    std::u16string root_;
    std::vector<std::u16string> made_;
};

// A folder of the tree under another name for the life of this object.
class Renamed {
public:
    Renamed(std::u16string from, std::u16string to) : from_(std::move(from)), to_(std::move(to))
    {
        if (!::MoveFileW(ostrel::win::W(from_), ostrel::win::W(to_))) throw SystemError("MoveFileW", from_);
    }
    ~Renamed()
    {
        if (!::MoveFileW(ostrel::win::W(to_), ostrel::win::W(from_)))
            std::fprintf(stderr, "could not rename %s back\n", Utf8(to_).c_str());
    }
    Renamed(const Renamed&) = delete;
    Renamed& operator=(const Renamed&) = delete;

private:
    std::u16string from_, to_;
};

}  // namespace bench
