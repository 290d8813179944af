// clipreader.exe MODE EVENT: stands for another program's reading of the clipboard. It waits (at
// most 10 s) until the named event is set, then opens the clipboard, through a message-only window
// of its own (MODE "window") or without one ("nowindow"), and reads CF_UNICODETEXT, whose data an
// owner that renders late makes now. Exit code 0 when it read a text, 1 otherwise.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) return 2;
    const bool withWindow = std::wcscmp(argv[1], L"window") == 0;
    HANDLE go = ::OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
    if (!go) return 3;
    const bool told = ::WaitForSingleObject(go, 10000) == WAIT_OBJECT_0;
    ::CloseHandle(go);
    if (!told) return 4;
    HWND own = withWindow ? ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)
                          : nullptr;
    bool opened = ::OpenClipboard(own) != FALSE, read = false;
    for (int i = 0; i < 100 && !opened; ++i) {
        ::Sleep(10);
        opened = ::OpenClipboard(own) != FALSE;
    }
    if (opened) {
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) read = ::GlobalSize(data) > 0;
        ::CloseClipboard();
    }
    if (own) ::DestroyWindow(own);
    return read ? 0 : 1;
}
