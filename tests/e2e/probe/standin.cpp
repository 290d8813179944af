// standin.exe: a bare window with the palette's outward contract (class "TF_main", caption
// "Ostrel", the grid 1010 and list 1020, the Pause hotkey, a tray icon with one Exit item that
// writes the size file), so that the end-to-end harness itself can be checked without the real
// program. It has none of the program's rules beyond that contract.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>

namespace {

constexpr UINT kTrayMessage = WM_APP + 1;
// Must stay nonzero, since TrackPopupMenu with TPM_RETURNCMD returns 0 when the menu is dismissed
// without a choice.
constexpr UINT kExitCommand = 100;
// Tells WM_CLOSE whether to end the process or just hide the window. Set once by the tray's Exit
// item and never cleared.
bool g_exiting = false;

// Keeps the trailing backslash, so callers append a bare name: C:\a\standin.exe gives C:\a\. With
// no backslash at all, npos + 1 wraps to 0 and the result is empty.
std::wstring ExeDir()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s = path;
    return s.substr(0, s.find_last_of(L'\\') + 1);
}

// Adds one grid row per subfolder of Templates, in the order the search returns them. The folder
// is created first if absent, so a fresh directory just gives an empty grid.
void FillFromTemplates(HWND grid, HWND list)
{
    std::wstring root = ExeDir() + L"Templates\\";
    CreateDirectoryW(root.c_str(), nullptr);
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((root + L"*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return;
    int row = 0;
    do {
        // Skips plain files and dot names, including the . and .. entries. In a do-while, continue
        // still evaluates the condition, so the search moves on.
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || fd.cFileName[0] == L'.') continue;
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<LPWSTR>(L"");
        SendMessageW(grid, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // Column 0 stays blank; the folder name goes into column 1 of the row just inserted.
        item.iSubItem = 1;
        item.pszText = fd.cFileName;
        SendMessageW(grid, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        // Only the first folder's name reaches the list, matching the row selected below. The
        // increment happens here, so skipped entries leave no gaps in the row numbers.
        if (row++ == 0) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fd.cFileName));
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    ListView_SetItemState(grid, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Saves the outer size, frame included, replacing any earlier file. A 650 by 350 window gives
// Width=650 and Height=350. It needs a live window, so it must run before DestroyWindow.
void WriteSize(HWND h)
{
    RECT r{};
    GetWindowRect(h, &r);
    std::string text = "[MainForm]\r\nWidth=" + std::to_string(r.right - r.left) +
                       "\r\nHeight=" + std::to_string(r.bottom - r.top) + "\r\n\r\n";
    HANDLE f = CreateFileW((ExeDir() + L"Ostrel.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

// The window and uID together identify the icon, so adding and deleting both start from this to
// name the same one.
NOTIFYICONDATAW TrayData(HWND h)
{
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = h;
    nid.uID = 1;
    return nid;
}

LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
        case WM_CREATE: {
            auto inst = reinterpret_cast<LPCREATESTRUCTW>(lp)->hInstance;
            HWND grid = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER,
                                        0, 48, 200, 260, h, reinterpret_cast<HMENU>(1010), inst, nullptr);
            LVCOLUMNW col{};
            col.mask = LVCF_WIDTH;
            col.cx = 12;
            SendMessageW(grid, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
            // The 12 and 180 wide columns total 192, which fits inside the 200 wide grid.
            col.cx = 180;
            SendMessageW(grid, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&col));
            HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS | LBS_NOTIFY, 207,
                                        48, 400, 260, h, reinterpret_cast<HMENU>(1020), inst, nullptr);
            FillFromTemplates(grid, list);
            NOTIFYICONDATAW nid = TrayData(h);
            nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
            nid.uCallbackMessage = kTrayMessage;
            nid.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
            lstrcpyW(nid.szTip, L"Ostrel");
            Shell_NotifyIconW(NIM_ADD, &nid);
            // Failure is only logged, and window creation carries on.
            if (!RegisterHotKey(h, 1, 0, VK_PAUSE))
                OutputDebugStringW(L"RegisterHotKey failed: Pause key may already be in use by another app.");
            return 0;
        }
        // Only one hotkey is registered, so its id isn't checked. The window moves to the cursor
        // and keeps its size, because SWP_NOSIZE ignores the two zeros.
        case WM_HOTKEY: {
            POINT p{};
            GetCursorPos(&p);
            SetWindowPos(h, HWND_TOPMOST, p.x, p.y, 0, 0, SWP_NOSIZE);
            ShowWindow(h, SW_SHOW);
            SetForegroundWindow(h);
            return 0;
        }
        case kTrayMessage:
            // For this icon, lp carries the mouse message itself.
            if (LOWORD(lp) == WM_RBUTTONUP) {
                HMENU menu = CreatePopupMenu();
                AppendMenuW(menu, MF_STRING, kExitCommand, L"終了(&e)");
                POINT p{};
                GetCursorPos(&p);
                // Without being foreground, the menu would not close when the user clicks
                // elsewhere.
                SetForegroundWindow(h);
                UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, p.x, p.y, 0, h, nullptr);
                DestroyMenu(menu);
                if (chosen == kExitCommand) {
                    // Must be set before WM_CLOSE is handled, or the window would only hide.
                    g_exiting = true;
                    PostMessageW(h, WM_CLOSE, 0, 0);
                }
            }
            return 0;
        case WM_CLOSE:
            if (!g_exiting) {
                ShowWindow(h, SW_HIDE);
                return 0;
            }
            WriteSize(h);
            DestroyWindow(h);
            return 0;
        case WM_DESTROY: {
            NOTIFYICONDATAW nid = TrayData(h);
            Shell_NotifyIconW(NIM_DELETE, &nid);
            PostQuitMessage(0);
            return 0;
        }
    }
    return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR, int)
{
    // The list view class must be registered before the main window exists, as WM_CREATE builds
    // the grid.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"TF_main";
    RegisterClassW(&wc);
    // Created without WS_VISIBLE, so it stays hidden until the hotkey shows it. WM_CREATE runs
    // inside this call, so the controls and tray icon are set up before the loop starts.
    CreateWindowExW(WS_EX_TOPMOST, L"TF_main", L"Ostrel", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 650, 350,
                    nullptr, nullptr, inst, nullptr);
    MSG msg;
    // Stops on WM_QUIT, which returns 0, and also on an error, which returns -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
