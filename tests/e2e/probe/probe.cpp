// probe.exe: observes and nudges the palette from outside, for the end-to-end scenarios.
// It runs in the same Wine prefix and desktop as Ostrel.exe, does one thing per call and prints
// one JSON object (UTF-8) on stdout. The exit code is 0 when the command could be carried out,
// 2 when the target window or control is missing, 1 on bad usage.
//
//   probe [--class C] [--title T] COMMAND [ARG]
//
// --class/--title choose another top-level window than the palette ("TF_main", "Ostrel").
// windows.h comes first: the other Windows headers rely on its types.
#include <windows.h>

#include <commctrl.h>
#include <fcntl.h>
#include <io.h>
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

// In ntdll (linked), but not declared by MinGW's winternl.h.
extern "C" NTSTATUS NTAPI NtOpenEvent(PHANDLE event, ACCESS_MASK access, POBJECT_ATTRIBUTES attributes);

namespace {

constexpr int kGridId = 1010;
constexpr int kListId = 1020;

std::wstring g_class = L"TF_main";
std::wstring g_title = L"Ostrel";

// --- JSON output -------------------------------------------------------------------------------

std::string Utf8(const std::wstring& s)
{
    if (s.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string Quote(const std::wstring& s)
{
    std::string out = "\"";
    for (unsigned char c : Utf8(s)) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Builds one JSON object field by field; values are already JSON text.
class Json {
public:
    Json& Raw(const char* key, const std::string& value)
    {
        if (!body_.empty()) body_ += ',';
        body_ += '"';
        body_ += key;
        body_ += "\":";
        body_ += value;
        return *this;
    }
    Json& Str(const char* key, const std::wstring& v) { return Raw(key, Quote(v)); }
    Json& Int(const char* key, long long v) { return Raw(key, std::to_string(v)); }
    Json& Bool(const char* key, bool v) { return Raw(key, v ? "true" : "false"); }
    Json& Rect(const char* key, const RECT& r)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "[%ld,%ld,%ld,%ld]", r.left, r.top, r.right, r.bottom);
        return Raw(key, buf);
    }
    std::string Text() const { return "{" + body_ + "}"; }

private:
    std::string body_;
};

int Print(const Json& j, int rc = 0)
{
    std::string line = j.Text() + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return rc;
}

int Fail(const std::wstring& what, int rc = 2)
{
    return Print(Json().Bool("ok", false).Str("error", what), rc);
}

std::wstring WindowText(HWND h)
{
    // WM_GETTEXT is marshalled between processes, GetWindowTextW is not for other processes' controls.
    LRESULT len = SendMessageW(h, WM_GETTEXTLENGTH, 0, 0);
    std::wstring s(static_cast<size_t>(len) + 1, L'\0');
    LRESULT got = SendMessageW(h, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(got));
    return s;
}

std::wstring ClassOf(HWND h)
{
    wchar_t buf[256] = {};
    GetClassNameW(h, buf, 256);
    return buf;
}

std::string Hwnd(HWND h)
{
    return std::to_string(reinterpret_cast<uintptr_t>(h));
}

HWND Palette()
{
    return FindWindowW(g_class.c_str(), g_title.empty() ? nullptr : g_title.c_str());
}

// A child anywhere below the window, by its control ID (the buttons sit inside the panel).
HWND ChildById(HWND top, int id)
{
    struct Search {
        int id;
        HWND found;
    } s{id, nullptr};
    EnumChildWindows(
        top,
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (GetDlgCtrlID(h) == s->id) {
                s->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

RECT ToScreen(HWND h, RECT r)
{
    MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Memory inside the process that owns a window, for list-view messages, whose pointer arguments
// the system does not carry across processes.
class RemoteBuffer {
public:
    RemoteBuffer(HWND owner, size_t size) : size_(size)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(owner, &pid);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (process_) mem_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBuffer()
    {
        if (mem_) VirtualFreeEx(process_, mem_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool Ok() const { return mem_ != nullptr; }
    char* At(size_t offset) const { return static_cast<char*>(mem_) + offset; }
    bool Write(size_t offset, const void* data, size_t n) const
    {
        return WriteProcessMemory(process_, At(offset), data, n, nullptr) != 0;
    }
    bool Read(size_t offset, void* data, size_t n) const
    {
        return ReadProcessMemory(process_, At(offset), data, n, nullptr) != 0;
    }

private:
    HANDLE process_ = nullptr;
    void* mem_ = nullptr;
    size_t size_;
};

constexpr size_t kTextChars = 1024;

std::wstring GridText(HWND grid, const RemoteBuffer& rb, int item, int subitem)
{
    LVITEMW lv{};
    lv.iSubItem = subitem;
    lv.cchTextMax = kTextChars;
    lv.pszText = reinterpret_cast<LPWSTR>(rb.At(sizeof(LVITEMW)));
    rb.Write(0, &lv, sizeof lv);
    LRESULT n = SendMessageW(grid, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(rb.At(0)));
    std::wstring s(kTextChars, L'\0');
    rb.Read(sizeof(LVITEMW), s.data(), kTextChars * sizeof(wchar_t));
    s.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return s;
}

bool GridSubItemRect(HWND grid, const RemoteBuffer& rb, int item, int subitem, RECT& out)
{
    RECT r{LVIR_BOUNDS, subitem, 0, 0};
    rb.Write(0, &r, sizeof r);
    if (!SendMessageW(grid, LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(rb.At(0)))) return false;
    rb.Read(0, &r, sizeof r);
    out = ToScreen(grid, r);
    return true;
}

// --- commands ----------------------------------------------------------------------------------

int CmdWindow()
{
    HWND h = Palette();
    if (!h) return Print(Json().Bool("found", false));
    RECT r{};
    GetWindowRect(h, &r);
    LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    HWND owner = GetWindow(h, GW_OWNER);
    return Print(Json()
                     .Bool("found", true)
                     .Raw("hwnd", Hwnd(h))
                     .Int("pid", pid)
                     .Str("title", WindowText(h))
                     .Bool("visible", IsWindowVisible(h))
                     .Bool("iconic", IsIconic(h))
                     .Rect("rect", r)
                     .Bool("topmost", (ex & WS_EX_TOPMOST) != 0)
                     .Bool("appwindow", (ex & WS_EX_APPWINDOW) != 0)
                     .Bool("toolwindow", (ex & WS_EX_TOOLWINDOW) != 0)
                     .Raw("owner", Hwnd(owner))
                     .Bool("foreground", GetForegroundWindow() == h));
}

// Polls the palette every few milliseconds for MS milliseconds and prints a line whenever the
// window found, its visibility or its rectangle changes, so that a scenario can prove a state
// never occurred. The handle tells one window shown twice, or two windows, from one window
// reported again as it is laid out (a menu is visible at 0 x 0 before it gets its size).
int CmdWatch(int ms)
{
    std::string last;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < static_cast<DWORD>(ms)) {
        HWND h = Palette();
        RECT r{};
        if (h) GetWindowRect(h, &r);
        Json j;
        j.Bool("found", h != nullptr).Raw("hwnd", Hwnd(h)).Bool("visible", h && IsWindowVisible(h)).Rect("rect", r);
        if (j.Text() != last) {
            last = j.Text();
            Print(j);
        }
        Sleep(5);
    }
    return 0;
}

// Watches, for MS milliseconds, whether Enter is down and which window class is in front, and
// prints a line at the start and at every change of either, so that a scenario can tell which
// came first.
int CmdWatchEnter(int ms)
{
    std::string last;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < static_cast<DWORD>(ms)) {
        HWND h = GetForegroundWindow();
        Json j;
        j.Bool("enter", (GetAsyncKeyState(VK_RETURN) & 0x8000) != 0).Str("foreground", h ? ClassOf(h) : L"");
        if (j.Text() != last) {
            last = j.Text();
            Print(j);
        }
        Sleep(2);
    }
    return 0;
}

int CmdForeground()
{
    HWND h = GetForegroundWindow();
    DWORD pid = 0;
    if (h) GetWindowThreadProcessId(h, &pid);
    return Print(Json()
                     .Raw("hwnd", Hwnd(h))
                     .Str("class", h ? ClassOf(h) : L"")
                     .Str("title", h ? WindowText(h) : L"")
                     .Int("pid", pid));
}

int CmdGrid()
{
    HWND top = Palette();
    HWND grid = top ? ChildById(top, kGridId) : nullptr;
    if (!grid) return Fail(L"grid not found");
    RemoteBuffer rb(grid, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
    if (!rb.Ok()) return Fail(L"no memory in the target process", 1);
    int count = static_cast<int>(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0));
    std::string rows = "[";
    int current = -1;
    for (int i = 0; i < count; ++i) {
        UINT state = static_cast<UINT>(SendMessageW(grid, LVM_GETITEMSTATE, i, LVIS_SELECTED | LVIS_FOCUSED));
        if ((state & (LVIS_SELECTED | LVIS_FOCUSED)) == (LVIS_SELECTED | LVIS_FOCUSED)) current = i;
        if (i) rows += ",";
        rows += Json()
                    .Str("text", GridText(grid, rb, i, 1))
                    .Bool("selected", (state & LVIS_SELECTED) != 0)
                    .Bool("focused", (state & LVIS_FOCUSED) != 0)
                    .Text();
    }
    rows += "]";
    return Print(Json().Int("count", count).Int("current", current).Raw("rows", rows));
}

int CmdGridRowRect(int item)
{
    HWND top = Palette();
    HWND grid = top ? ChildById(top, kGridId) : nullptr;
    if (!grid) return Fail(L"grid not found");
    RemoteBuffer rb(grid, sizeof(RECT));
    RECT r{};
    if (!rb.Ok() || !GridSubItemRect(grid, rb, item, 1, r)) return Fail(L"no such row");
    return Print(Json().Rect("rect", r));
}

int CmdList()
{
    HWND top = Palette();
    HWND list = top ? ChildById(top, kListId) : nullptr;
    if (!list) return Fail(L"list not found");
    int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    std::string items = "[";
    for (int i = 0; i < count; ++i) {
        LRESULT len = SendMessageW(list, LB_GETTEXTLEN, i, 0);
        std::wstring s(static_cast<size_t>(len < 0 ? 0 : len) + 1, L'\0');
        LRESULT got = SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
        s.resize(static_cast<size_t>(got < 0 ? 0 : got));
        RECT r{};
        SendMessageW(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        if (i) items += ",";
        // The height the program asked for: Wine keeps any height, where Windows allows 255 at most.
        const LRESULT height = SendMessageW(list, LB_GETITEMHEIGHT, i, 0);
        items += Json().Str("text", s).Int("len", len).Int("height", height).Rect("rect", ToScreen(list, r)).Text();
    }
    items += "]";
    return Print(Json()
                     .Int("count", count)
                     .Int("cursel", static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)))
                     .Raw("items", items));
}

int CmdListItemRect(int item)
{
    HWND top = Palette();
    HWND list = top ? ChildById(top, kListId) : nullptr;
    if (!list) return Fail(L"list not found");
    RECT r{};
    if (SendMessageW(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r)) == LB_ERR) return Fail(L"no such item");
    return Print(Json().Rect("rect", ToScreen(list, r)));
}

int CmdRect(int id)
{
    HWND top = Palette();
    HWND child = top ? ChildById(top, id) : nullptr;
    if (!child) return Fail(L"control not found");
    RECT r{};
    GetWindowRect(child, &r);
    // checked: a check box's state (BM_GETCHECK; 0 for any other control).
    return Print(Json()
                     .Rect("rect", r)
                     .Str("class", ClassOf(child))
                     .Str("text", WindowText(child))
                     .Bool("visible", IsWindowVisible(child))
                     .Bool("enabled", IsWindowEnabled(child))
                     .Bool("checked", SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED));
}

// The cue an edit of the palette shows while empty (EM_GETCUEBANNER, into the palette's memory).
int CmdCue(int id)
{
    HWND top = Palette();
    HWND edit = top ? ChildById(top, id) : nullptr;
    if (!edit) return Fail(L"control not found");
    constexpr size_t kChars = 128;
    RemoteBuffer rb(edit, kChars * sizeof(wchar_t));
    wchar_t cue[kChars] = {};
    if (!rb.Ok() || !SendMessageW(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(rb.At(0)), kChars) ||
        !rb.Read(0, cue, sizeof(cue) - sizeof(wchar_t)))
        return Print(Json().Str("cue", L""));
    return Print(Json().Str("cue", cue));
}

// The visible message boxes ("#32770") that belong to the palette's process.
std::vector<HWND> MessageBoxes()
{
    struct Search {
        DWORD pid;
        std::vector<HWND> found;
    } s{};
    if (HWND top = Palette()) GetWindowThreadProcessId(top, &s.pid);
    if (!s.pid) return {};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            if (pid == s->pid && IsWindowVisible(h) && ClassOf(h) == L"#32770") s->found.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

int CmdMsgbox()
{
    std::string boxes = "[";
    bool first = true;
    for (HWND h : MessageBoxes()) {
        HWND text = GetDlgItem(h, 0xFFFF);
        if (!first) boxes += ",";
        boxes +=
            Json().Raw("hwnd", Hwnd(h)).Str("caption", WindowText(h)).Str("text", text ? WindowText(text) : L"").Text();
        first = false;
    }
    boxes += "]";
    return Print(Json().Raw("boxes", boxes));
}

int CmdMsgboxOk()
{
    std::vector<HWND> boxes = MessageBoxes();
    if (boxes.empty()) return Fail(L"no message box");
    PostMessageW(boxes.front(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return Print(Json().Bool("ok", true).Raw("hwnd", Hwnd(boxes.front())));
}

// Every top-level window with its class, caption, rectangle and process, and the visible pop-up
// menus ("#32768"), to find things such as the tray menu.
int CmdWindows()
{
    std::string list = "[";
    struct Acc {
        std::string* list;
        bool first;
    } acc{&list, true};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* acc = reinterpret_cast<Acc*>(p);
            RECT r{};
            GetWindowRect(h, &r);
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            if (!acc->first) *acc->list += ",";
            acc->first = false;
            *acc->list += Json()
                              .Raw("hwnd", Hwnd(h))
                              .Str("class", ClassOf(h))
                              .Str("title", WindowText(h))
                              .Bool("visible", IsWindowVisible(h))
                              .Rect("rect", r)
                              .Int("pid", pid)
                              .Text();
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&acc));
    list += "]";
    return Print(Json().Raw("windows", list));
}

// The text of the clipboard, which the caller has opened, as "has_text" and "text".
Json OpenClipboardText()
{
    std::wstring text;
    bool has = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            has = true;
            GlobalUnlock(data);
        }
    }
    Json j;
    j.Bool("has_text", has).Str("text", text);
    return j;
}

// The clipboard's text, and with NAME the text held in the format registered under that name as
// "private" (null when absent).
int CmdClipboard(const wchar_t* name)
{
    for (int tries = 0; tries < 50 && !OpenClipboard(nullptr); ++tries) Sleep(20);
    Json j = OpenClipboardText();
    if (name) {
        HANDLE data = GetClipboardData(RegisterClipboardFormatW(name));
        const auto* p = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
        if (p) {
            j.Str("private", std::wstring(p, wcsnlen(p, GlobalSize(data) / sizeof(wchar_t))));
            GlobalUnlock(data);
        } else {
            j.Raw("private", "null");
        }
    }
    CloseClipboard();
    return Print(j);
}

int CmdHoldClipboard(int ms)
{
    if (!OpenClipboard(nullptr)) return Fail(L"OpenClipboard failed", 1);
    Print(Json().Bool("holding", true));
    Sleep(static_cast<DWORD>(ms));
    CloseClipboard();
    return Print(Json().Bool("released", true));
}

// A block holding the text and its terminating zero.
HGLOBAL TextBlock(const std::wstring& text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (auto* p = block ? static_cast<wchar_t*>(GlobalLock(block)) : nullptr) {
        std::copy(text.c_str(), text.c_str() + text.size() + 1, p);
        GlobalUnlock(block);
    }
    return block;
}

// Replaces the clipboard's content with one CF_UNICODETEXT item, so that a scenario starts from
// a known clipboard; with NAME and VALUE, VALUE also goes there in the format registered under
// NAME, as a program's private format would.
int CmdSetClipboard(const std::wstring& text, const wchar_t* name, const wchar_t* value)
{
    bool opened = false;
    for (int tries = 0; tries < 50 && !(opened = OpenClipboard(nullptr) != FALSE); ++tries) Sleep(20);
    if (!opened) return Fail(L"OpenClipboard failed", 1);
    EmptyClipboard();
    bool set = true;
    for (auto [format, data] : {std::pair{UINT{CF_UNICODETEXT}, text.c_str()},
                                std::pair{name && value ? RegisterClipboardFormatW(name) : 0, value}}) {
        if (!format) continue;
        HGLOBAL block = TextBlock(data);
        if (block && SetClipboardData(format, block)) continue;
        if (block) GlobalFree(block);
        set = false;
    }
    CloseClipboard();
    return set ? Print(Json().Bool("ok", true)) : Fail(L"SetClipboardData failed", 1);
}

// Polls the clipboard's sequence number for MS milliseconds and prints a line with the text
// whenever that text differs from the last one printed (the first line is the text at the
// start), so that a scenario can prove which texts the clipboard held and in which order.
int CmdWatchClipboard(int ms)
{
    std::string last;
    DWORD seq = 0;
    bool first = true;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < static_cast<DWORD>(ms)) {
        DWORD now = GetClipboardSequenceNumber();
        if (first || now != seq) {
            bool opened = false;
            for (int tries = 0; tries < 50 && !(opened = OpenClipboard(nullptr) != FALSE); ++tries) Sleep(5);
            if (opened) {
                seq = now;
                Json j = OpenClipboardText();
                CloseClipboard();
                if (first || j.Text() != last) Print(j);
                last = j.Text();
                first = false;
            }
        }
        Sleep(5);
    }
    return 0;
}

// A system colour (GetSysColor index) as red, green and blue.
int CmdSysColor(int index)
{
    COLORREF c = GetSysColor(index);
    char buf[48];
    std::snprintf(buf, sizeof buf, "[%u,%u,%u]", GetRValue(c), GetGValue(c), GetBValue(c));
    return Print(Json().Int("index", index).Raw("rgb", buf));
}

// Holds a hotkey, as another program that took it first: MODIFIERS and VK as RegisterHotKey takes
// them, Pause alone when they are not given. Prints a line once it is registered (or not) and one
// for each press.
int CmdHoldHotkey(UINT modifiers, UINT vk)
{
    BOOL ok = RegisterHotKey(nullptr, 1, modifiers, vk);
    DWORD err = ok ? 0 : GetLastError();
    Print(Json().Bool("registered", ok != 0).Int("error", err).Int("modifiers", modifiers).Int("vk", vk));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_HOTKEY) Print(Json().Bool("hotkey", true));
    }
    return 0;
}

int CmdPost(UINT msg, WPARAM wp)
{
    HWND h = Palette();
    if (!h) return Fail(L"window not found");
    PostMessageW(h, msg, wp, 0);
    return Print(Json().Bool("ok", true));
}

// Where the palette's thread has its keyboard focus (the control ID) and whether one of its
// windows holds the mouse capture, followed by a message sent to the palette. The thread takes
// that message only between two messages it handles, so once the probe has its answer, the
// handler that left the state read before it has returned.
int CmdInputState()
{
    HWND h = Palette();
    if (!h) return Fail(L"window not found");
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &info)) return Fail(L"GetGUIThreadInfo failed", 1);
    DWORD_PTR result = 0;
    LRESULT answered = SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    return Print(Json()
                     .Int("focus", info.hwndFocus ? GetDlgCtrlID(info.hwndFocus) : 0)
                     .Bool("capture", info.hwndCapture != nullptr)
                     .Bool("answered", answered != 0));
}

// Types one key (down and up) with SendInput, into the same input queue as the X keyboard's keys:
// a key that arrives after it was typed before it.
int CmdSendKey(WORD vk)
{
    INPUT in[2]{};
    for (INPUT& k : in) {
        k.type = INPUT_KEYBOARD;
        k.ki.wVk = vk;
    }
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    const UINT sent = SendInput(2, in, sizeof(INPUT));
    return Print(Json().Int("sent", sent), sent == 2 ? 0 : 1);
}

// The keys among Enter and the modifiers (generic and side-specific) that are down now, as
// GetAsyncKeyState tells them, by their virtual-key codes.
int CmdKeyState()
{
    std::string down = "[";
    for (int vk : {VK_RETURN, VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU,
                   VK_RMENU, VK_LWIN, VK_RWIN}) {
        if (!(GetAsyncKeyState(vk) & 0x8000)) continue;
        if (down.size() > 1) down += ',';
        down += std::to_string(vk);
    }
    return Print(Json().Raw("down", down + "]"));
}

// Today's date in the user's short format, what a template's {{date}} should read.
int CmdDate()
{
    wchar_t text[128]{};
    const int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, 128, nullptr);
    if (n <= 0) return Fail(L"GetDateFormatEx failed", 1);
    return Print(Json().Str("short", std::wstring(text, static_cast<size_t>(n - 1))));
}

// Minimises or maximises the palette from outside, as Win+D, Win+M or the caption buttons do.
int CmdShow(int how)
{
    HWND h = Palette();
    if (!h) return Fail(L"window not found");
    ShowWindowAsync(h, how);
    return Print(Json().Bool("ok", true));
}

// The text of the first EDIT inside the window (--class/--title), read across processes.
int CmdEditText()
{
    HWND top = Palette();
    HWND edit = top ? FindWindowExW(top, nullptr, L"Edit", nullptr) : nullptr;
    if (!edit) return Fail(L"edit not found");
    const int length = static_cast<int>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(SendMessageW(edit, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()))));
    return Print(Json().Str("text", text));
}

int CmdQueryEndSession()
{
    HWND h = Palette();
    if (!h) return Fail(L"window not found");
    DWORD_PTR result = 0;
    LRESULT sent = SendMessageTimeoutW(h, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &result);
    return Print(Json().Bool("sent", sent != 0).Int("result", static_cast<long long>(result)));
}

// Loads a library by NAME inside the palette's process, from a thread started there, the way a
// part of the system loads a helper late, so that the process's own DLL search decides where it
// comes from. Prints whether a library was loaded; it stays loaded.
int CmdLoadLibrary(const std::wstring& name)
{
    HWND h = Palette();
    if (!h) return Fail(L"window not found");
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    const size_t bytes = (name.size() + 1) * sizeof(wchar_t);
    RemoteBuffer rb(h, bytes);
    HANDLE process = OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION, FALSE, pid);
    if (!rb.Ok() || !process || !rb.Write(0, name.c_str(), bytes)) {
        if (process) CloseHandle(process);
        return Fail(L"no access to the target process", 1);
    }
    // kernel32 lies at the same address in every process of the session: this LoadLibraryW is
    // the target's.
    auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
    HANDLE thread = CreateRemoteThread(process, nullptr, 0, load, rb.At(0), 0, nullptr);
    CloseHandle(process);
    if (!thread) return Fail(L"CreateRemoteThread failed", 1);
    const bool ended = WaitForSingleObject(thread, 10000) == WAIT_OBJECT_0;
    DWORD module = 0;  // the low half of the module handle, 0 when the load failed
    GetExitCodeThread(thread, &module);
    CloseHandle(thread);
    if (!ended) return Fail(L"the loading thread did not end", 1);
    return Print(Json().Str("name", name).Bool("loaded", module != 0));
}

// Holds the file PATH open for writing, shared with readers and writers as an editor does,
// until release-file is called (at most MS milliseconds); prints a line once it holds the file
// and another once it has closed it.
constexpr wchar_t kReleaseEvent[] = L"Local\\probe-release-file";

int CmdHoldFile(const std::wstring& path, int ms)
{
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, kReleaseEvent);
    if (!release) return Fail(L"CreateEventW failed", 1);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        CloseHandle(release);
        return Fail(L"CreateFileW failed", 1);
    }
    Print(Json().Bool("holding", true));
    WaitForSingleObject(release, static_cast<DWORD>(ms));
    CloseHandle(file);
    CloseHandle(release);
    return Print(Json().Bool("released", true));
}

int CmdReleaseFile()
{
    HANDLE release = OpenEventW(EVENT_MODIFY_STATE, FALSE, kReleaseEvent);
    if (!release) return Fail(L"no file is held");
    SetEvent(release);
    CloseHandle(release);
    return Print(Json().Bool("ok", true));
}

// The handles of process PID in the system's handle table; GetProcessHandleCount is a stub that
// answers 0 under Wine, the table is not.
long long HandlesInSystemTable(DWORD pid)
{
    struct Entry {  // SYSTEM_HANDLE_TABLE_ENTRY_INFO
        USHORT process, creatorBackTraceIndex;
        UCHAR type, attributes;
        USHORT value;
        void* object;
        ULONG access;
    };
    struct Table {
        ULONG count;
        Entry entries[1];
    };
    constexpr auto kSystemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);
    std::vector<char> buffer(1 << 16);
    NTSTATUS status;
    while ((status = NtQuerySystemInformation(kSystemHandleInformation, buffer.data(),
                                              static_cast<ULONG>(buffer.size()), nullptr)) ==
           static_cast<NTSTATUS>(0xC0000004L))  // STATUS_INFO_LENGTH_MISMATCH
        buffer.resize(buffer.size() * 2);
    if (status < 0) return -1;
    const auto* table = reinterpret_cast<const Table*>(buffer.data());
    long long n = 0;
    for (ULONG i = 0; i < table->count; ++i) n += table->entries[i].process == static_cast<USHORT>(pid);
    return n;
}

// The windows of process PID, top-level and child: the USER objects that Wine can count.
long long WindowsOf(DWORD pid)
{
    struct Count {
        DWORD pid;
        long long n;
    } count{pid, 0};
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* c = reinterpret_cast<Count*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner != c->pid) return TRUE;
            ++c->n;
            EnumChildWindows(
                h,
                [](HWND, LPARAM q) -> BOOL {
                    ++reinterpret_cast<Count*>(q)->n;
                    return TRUE;
                },
                p);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.n;
}

// What the palette's process holds: private bytes (the commit charge), handles, GDI and USER
// objects as the system counts them (0 where it does not), and its windows.
int CmdResources()
{
    HWND h = Palette();
    if (!h) return Fail(L"window not found");
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return Fail(L"OpenProcess failed", 1);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    const bool counted = GetProcessMemoryInfo(process, &memory, sizeof memory) != 0;
    DWORD handles = 0;
    if (!GetProcessHandleCount(process, &handles)) handles = 0;
    const DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS), user = GetGuiResources(process, GR_USEROBJECTS);
    CloseHandle(process);
    if (!counted) return Fail(L"GetProcessMemoryInfo failed", 1);
    return Print(Json()
                     .Int("pid", pid)
                     .Int("private_bytes", static_cast<long long>(memory.PagefileUsage))
                     .Int("handles", handles ? handles : HandlesInSystemTable(pid))
                     .Int("gdi_objects", gdi)
                     .Int("user_objects", user)
                     .Int("windows", WindowsOf(pid)));
}

// The work area as SystemParametersInfoW gives it, and the cursor with the work area and the
// bounds of the monitor it is on, the place a window shown at the cursor must fit in.
int CmdWorkArea()
{
    RECT work{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) return Fail(L"SPI_GETWORKAREA failed", 1);
    POINT cursor{};
    GetCursorPos(&cursor);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor))
        return Fail(L"GetMonitorInfoW failed", 1);
    char at[48];
    std::snprintf(at, sizeof at, "[%ld,%ld]", cursor.x, cursor.y);
    return Print(Json()
                     .Rect("workarea", work)
                     .Raw("cursor", at)
                     .Rect("monitor", monitor.rcMonitor)
                     .Rect("monitor_work", monitor.rcWork));
}

// Gives the palette a new outer size, as dragging its border does, where it stands.
int CmdResize(int width, int height)
{
    HWND h = Palette();
    if (!h) return Fail(L"window not found");
    if (!SetWindowPos(h, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
        return Fail(L"SetWindowPos failed", 1);
    RECT r{};
    GetWindowRect(h, &r);
    return Print(Json().Bool("ok", true).Rect("rect", r));
}

// The end of the logon session as the system tells it after WM_QUERYENDSESSION: wParam ENDING
// (1: the session ends, 0: it goes on after all), for a log-off.
int CmdEndSession(int ending)
{
    HWND h = Palette();
    if (!h) return Fail(L"window not found");
    DWORD_PTR result = 0;
    LRESULT sent = SendMessageTimeoutW(h, WM_ENDSESSION, ending ? TRUE : FALSE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                                       5000, &result);
    return Print(Json().Bool("sent", sent != 0).Int("result", static_cast<long long>(result)));
}

// Starts PATH as a shortcut set to "minimised" does (STARTF_USESHOWWINDOW, SW_SHOWMINNOACTIVE),
// prints its process ID and waits until it ends. The program is in a job that ends it when the
// job's last handle closes: stopping this probe stops the program too.
int CmdStartMinimized(const std::wstring& path)
{
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return Fail(L"CreateJobObjectW failed", 1);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return Fail(L"SetInformationJobObject failed", 1);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + path + L"\"";
    if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &process)) {
        CloseHandle(job);
        return Fail(L"CreateProcessW failed", 1);
    }
    // In the job before it runs a single instruction: nothing it starts escapes the job.
    if (!AssignProcessToJobObject(job, process.hProcess)) {
        TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        CloseHandle(job);
        return Fail(L"AssignProcessToJobObject failed", 1);
    }
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    Print(Json().Int("pid", process.dwProcessId));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(job);
    return Print(Json().Bool("ended", true).Int("exit_code", code));
}

// Whether Wine has booted the session (the wineserver) of the prefix. The first process started
// from outside makes \KernelObjects\__wineboot_event, starts wineboot and waits for it; wineboot
// sets the event when done, and every later process started from outside waits for that first.
// When Wine fails to start that wineboot, the first process goes on and drops the event; a process
// that opened the event meanwhile (one started at the same moment) then waits 5 minutes for it,
// and so does every process started after it. This process has passed that wait before its first
// step: the event is set when the session has booted, and gone when the wineboot started for this
// process failed.
int CmdBooted()
{
    UNICODE_STRING name;
    RtlInitUnicodeString(&name, L"\\KernelObjects\\__wineboot_event");
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &name, 0, nullptr, nullptr);
    HANDLE event = nullptr;
    const bool exists = NT_SUCCESS(NtOpenEvent(&event, SYNCHRONIZE, &attributes));
    const bool set = exists && WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
    if (exists) CloseHandle(event);
    return Print(Json().Bool("event", exists).Bool("booted", set));
}

int Usage()
{
    std::fputs(
        "usage: probe [--class C] [--title T] window|windows|watch MS|foreground|grid|list|msgbox|msgbox-ok|clipboard "
        "[NAME]|"
        "hold-clipboard MS|hold-hotkey [MODIFIERS VK]|close|syscommand-close|queryendsession|minimize|maximize|"
        "rect ID|lb-item-rect I|grid-row-rect I|set-clipboard TEXT [NAME VALUE]|watch-clipboard MS|syscolor "
        "N|input-state|"
        "edit-text|load-library NAME|hold-file PATH MS|release-file|resources|workarea|resize W H|"
        "endsession [0|1]|start-minimized PATH|booted|send-key VK|key-state|watch-enter MS|date\n",
        stderr);
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == L'-' && argv[i][1] == L'-'; i += 2) {
        std::wstring opt = argv[i];
        if (opt == L"--class")
            g_class = argv[i + 1];
        else if (opt == L"--title")
            g_title = argv[i + 1];
        else
            return Usage();
    }
    if (i >= argc) return Usage();
    std::wstring cmd = argv[i];
    auto arg = [&](int fallback) {
        return i + 1 < argc ? static_cast<int>(std::wcstol(argv[i + 1], nullptr, 0)) : fallback;
    };

    if (cmd == L"window") return CmdWindow();
    if (cmd == L"foreground") return CmdForeground();
    if (cmd == L"windows") return CmdWindows();
    if (cmd == L"watch") return CmdWatch(arg(10000));
    if (cmd == L"grid") return CmdGrid();
    if (cmd == L"grid-row-rect") return CmdGridRowRect(arg(0));
    if (cmd == L"list") return CmdList();
    if (cmd == L"lb-item-rect") return CmdListItemRect(arg(0));
    if (cmd == L"rect") return CmdRect(arg(0));
    if (cmd == L"cue") return CmdCue(arg(0));
    if (cmd == L"msgbox") return CmdMsgbox();
    if (cmd == L"msgbox-ok") return CmdMsgboxOk();
    if (cmd == L"clipboard") return CmdClipboard(i + 1 < argc ? argv[i + 1] : nullptr);
    if (cmd == L"hold-clipboard") return CmdHoldClipboard(arg(1000));
    if (cmd == L"hold-hotkey")
        return CmdHoldHotkey(static_cast<UINT>(arg(0)),
                             i + 2 < argc ? static_cast<UINT>(std::wcstol(argv[i + 2], nullptr, 0)) : VK_PAUSE);
    if (cmd == L"set-clipboard")
        return CmdSetClipboard(i + 1 < argc ? argv[i + 1] : L"", i + 3 < argc ? argv[i + 2] : nullptr,
                               i + 3 < argc ? argv[i + 3] : nullptr);
    if (cmd == L"watch-clipboard") return CmdWatchClipboard(arg(60000));
    if (cmd == L"syscolor") return CmdSysColor(arg(0));
    if (cmd == L"close") return CmdPost(WM_CLOSE, 0);
    if (cmd == L"syscommand-close") return CmdPost(WM_SYSCOMMAND, SC_CLOSE);
    if (cmd == L"queryendsession") return CmdQueryEndSession();
    if (cmd == L"edit-text") return CmdEditText();
    if (cmd == L"input-state") return CmdInputState();
    if (cmd == L"minimize") return CmdShow(SW_MINIMIZE);
    if (cmd == L"maximize") return CmdShow(SW_MAXIMIZE);
    if (cmd == L"load-library") return CmdLoadLibrary(i + 1 < argc ? argv[i + 1] : L"");
    if (cmd == L"hold-file")
        return CmdHoldFile(i + 1 < argc ? argv[i + 1] : L"",
                           i + 2 < argc ? std::wcstol(argv[i + 2], nullptr, 0) : 60000);
    if (cmd == L"release-file") return CmdReleaseFile();
    if (cmd == L"resources") return CmdResources();
    if (cmd == L"workarea") return CmdWorkArea();
    if (cmd == L"resize") return CmdResize(arg(0), i + 2 < argc ? std::wcstol(argv[i + 2], nullptr, 0) : 0);
    if (cmd == L"endsession") return CmdEndSession(arg(1));
    if (cmd == L"start-minimized") return CmdStartMinimized(i + 1 < argc ? argv[i + 1] : L"");
    if (cmd == L"booted") return CmdBooted();
    if (cmd == L"send-key") return CmdSendKey(static_cast<WORD>(arg(0)));
    if (cmd == L"key-state") return CmdKeyState();
    if (cmd == L"watch-enter") return CmdWatchEnter(arg(60000));
    if (cmd == L"date") return CmdDate();
    return Usage();
}
