#pragma once
// What the two helper applications share: their command line and the files through which an
// end-to-end scenario observes them.
#include "platform/Window.h"

#include <cwchar>
#include <string>

namespace e2e {

struct Options {
    std::wstring outFile;
    int x = 0, y = 0;
    bool refuse = false;
    std::wstring windowClass;  // the window class to register, where the app takes one
    bool denyProcess = false, denyToken = false;
};

// APP OUTFILE [X Y] [--refuse] [--class NAME] [--deny-process] [--deny-token]: flags may stand
// anywhere; false if OUTFILE is missing.
inline bool ParseOptions(int argc, wchar_t** argv, int defaultX, int defaultY, Options& o)
{
    o.x = defaultX;
    o.y = defaultY;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--refuse") == 0) {
            o.refuse = true;
            continue;
        }
        if (std::wcscmp(argv[i], L"--deny-process") == 0) {
            o.denyProcess = true;
            continue;
        }
        if (std::wcscmp(argv[i], L"--deny-token") == 0) {
            o.denyToken = true;
            continue;
        }
        if (std::wcscmp(argv[i], L"--class") == 0 && i + 1 < argc) {
            o.windowClass = argv[++i];
            continue;
        }
        switch (positional++) {
            case 0:
                o.outFile = argv[i];
                break;
            case 1:
                o.x = _wtoi(argv[i]);
                break;
            case 2:
                o.y = _wtoi(argv[i]);
                break;
            default:
                break;
        }
    }
    return !o.outFile.empty();
}

inline std::string ToUtf8(const wchar_t* text, int units)
{
    if (units <= 0) return {};
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, units, out.data(), n, nullptr, nullptr);
    return out;
}

inline bool WriteAll(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    return ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Replaces the file's content at once: a reader sees the old file or the new one, never a part.
inline void WriteFileWhole(const std::wstring& path, const std::string& bytes)
{
    const std::wstring tmp = path + L".tmp";
    HANDLE f = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    bool ok = WriteAll(f, bytes);
    ::CloseHandle(f);
    if (ok) ::MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// Adds one line to the file at path.
inline void AppendLine(const std::wstring& path, const char* line)
{
    HANDLE f = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    WriteAll(f, std::string(line) + "\n");
    ::CloseHandle(f);
}

// Adds one line to OUTFILE.log.
inline void AppendLog(const std::wstring& outFile, const char* line)
{
    AppendLine(outFile + L".log", line);
}

// The app's one top-level window, 400x300 at the options' position, shown. The object lives in
// wWinMain for as long as the message loop runs; the window's end (WM_DESTROY) ends the loop.
class MainWindow : public ostrel::win::Window {
public:
    bool Create(const wchar_t* className, const wchar_t* title, const Options& o)
    {
        ostrel::win::RegisterWindowClass({.name = className, .background = COLOR_WINDOW + 1});
        return Window::Create(0, className, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, o.x, o.y, 400, 300, nullptr,
                              nullptr) != nullptr;
    }

protected:
    // What the apps leave unhandled comes here.
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg != WM_DESTROY) return DefaultHandling(msg, wp, lp);
        ::PostQuitMessage(0);
        return 0;
    }
};

inline int RunMessageLoop()
{
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}

}  // namespace e2e
