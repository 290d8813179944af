// What the user waits for, through the real palette: the window TF_main made in this process on
// a library generated in a temporary folder of this run (its template root), shown, clicked and reloaded
// through its own messages and painted, each figure beside a baseline measured in the same run.
//
//   1. a category click and "再読込" with the palette shown, 500, 5,000 and 20,000 snippets,
//      against reading and decoding the same files with no list (and the click with the palette
//      hidden, which should cost the same);
//   2. start-up to ready of Ostrel.exe against a minimal program with one hidden window, both
//      started as processes the same way;
//   3. Pause to the palette painted, with a small category and with 5,000 snippets in the list,
//      against showing a bare window of the same size;
//   4. a click on a category of one 50 MB snippet against reading that file once;
//   5. private bytes of Ostrel.exe after start-up against the minimal program's, what showing
//      20,000 snippets adds against the size of their texts, and the size of Ostrel.exe;
//   6. the search over a library of 20,000 snippets of 100-500 characters in 40 categories: its
//      reading on the worker thread against reading and decoding the same files, a query against a
//      bare substring scan of the folded texts, a keystroke in the box to the results painted
//      (a query that finds a handful, one that finds most of the library, the first keystroke in
//      an empty box), and the index's memory against the texts' own size;
//   7. while that library (and one file over the search's limit) is read for the search: a category
//      click and "再読込" to the list painted, and Exit of Ostrel.exe from its tray menu to its
//      process gone, against the same with no reading under way;
//   8. Enter on a template with fill-in fields to the window 「入力」 painted, against Pause to the
//      palette painted;
//   9. the tray icon's double-click to the window 「Ostrel の設定」 painted, against Pause to the
//      palette painted; the key given back for the key field and registered again when the focus
//      leaves it, against a bare RegisterHotKey and UnregisterHotKey.
//
// Options: --quick (smaller library, fewer samples: a smoke run), --ostrel PATH and --minimal
// PATH (the executables; by default where the build tree puts them), --only DIGITS (only these
// figures, for profiling one of them: "--only 34"; "a" is figure 10), --hold-for-memory FOLDER (no figures: both
// programs started and left running for bench/wine_memory.py, which reads their memory from
// Linux; see HoldForMemory).
#include "Bench.h"
#include "Corpus.h"
#include "FillInWindow.h"
#include "MainU.h"
#include "SettingsWindow.h"
#include "TempTree.h"
#include "core/Error.h"
#include "core/IndexCache.h"
#include "core/SearchIndex.h"
#include "core/Texts.h"
#include "core/Utf8.h"
#include "platform/IndexCacheFile.h"
#include "platform/Library.h"
#include "platform/LibraryIndexer.h"
#include "platform/Messages.h"
#include "platform/Win.h"
#include "support/win/PaletteDriver.h"

#include <commctrl.h>
#include <objbase.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using bench::SystemError;
using bench::Utf8;
using ostrel::win::FromW;
using ostrel::win::W;

namespace {

struct Plan {
    std::vector<size_t> counts;  // the snippets of the categories of figure 1
    size_t fillHiddenCount;      // the category also clicked with the palette hidden
    size_t hugeBytes;            // the one snippet of figure 4
    size_t largeBytes;           // the file over the search's limit in the library of figure 7
    int samples;                 // of each figure, each side
    int startSamples;            // process starts of each side
    int exitSamples;             // Exits of each side (figure 7)
    DWORD headStartMs;           // how long a reading of figure 7 runs before the actions meet it
};

Plan MakePlan(bool quick)
{
    if (quick) return {{50, 200, 800}, 200, 1 << 20, 8u << 20, 3, 2, 1, 20};
    return {{500, 5000, 20000}, 5000, 50u << 20, 400u << 20, 7, 7, 7, 200};
}

std::u16string Digits(size_t value, int width)
{
    std::u16string s(static_cast<size_t>(width), u'0');
    for (int i = width - 1; i >= 0 && value; --i, value /= 10) s[static_cast<size_t>(i)] = u'0' + value % 10;
    return s;
}

std::u16string Path(const char* utf8)
{
    std::u16string out;
    for (const char* p = utf8; *p; ++p) out += static_cast<char16_t>(static_cast<unsigned char>(*p));
    return out;
}

// ---------------------------------------------------------------------------------------------
// The baselines: reading files with no list

// One file read whole, nothing more.
size_t ReadOnce(const std::u16string& path, std::string& buffer)
{
    ostrel::win::UniqueFileHandle file(
        ::CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw SystemError("CreateFileW", path);
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file.get(), &size);
    if (buffer.size() < static_cast<size_t>(size.QuadPart)) buffer.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(size.QuadPart), &got, nullptr))
        throw SystemError("ReadFile", path);
    return got;
}

// Every "*.txt" of the folder found, read whole into one buffer and decoded, in the order the
// search gives: what any reader of the category must do, without ordering, list or window.
size_t ReadAndDecode(const std::u16string& folder, std::string& buffer)
{
    WIN32_FIND_DATAW fd;
    ostrel::win::UniqueFindHandle find(
        ::FindFirstFileExW(W(folder + u"*.txt"), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr, 0));
    if (!find) return 0;
    size_t units = 0;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const size_t got = ReadOnce(folder + reinterpret_cast<const char16_t*>(fd.cFileName), buffer);
        units += ostrel::SnippetText(std::string_view(buffer.data(), got)).size();
    } while (::FindNextFileW(find.get(), &fd));
    return units;
}

// The private bytes of a process: its committed memory of its own (heaps, stacks, its other
// allocations), not the images and mappings it shares. Added up from the process's address space,
// which is how Windows counts them; Wine reports no private usage of its own.
size_t PrivateBytes(HANDLE process)
{
    size_t total = 0;
    MEMORY_BASIC_INFORMATION info{};
    for (const char* at = nullptr;
         ::VirtualQueryEx(process, at, &info, sizeof(info)) == sizeof(info) && at <= at + info.RegionSize;
         at = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
        if (info.RegionSize == 0) break;
    }
    return total;
}

// Where the time of dispatching messages went: by window class and message.
struct DispatchProfile {
    struct Entry {
        std::string what;
        double seconds = 0;
        int count = 0;
    };
    std::vector<Entry> entries;

    void Add(HWND hwnd, UINT message, double seconds)
    {
        wchar_t cls[64]{};
        if (hwnd) ::GetClassNameW(hwnd, cls, 64);
        char what[96];
        std::snprintf(what, sizeof what, "%ls %s", hwnd ? cls : L"(thread)",
                      message == WM_PAINT   ? "WM_PAINT"
                      : message == WM_TIMER ? "WM_TIMER"
                                            : "other");
        for (auto& e : entries)
            if (e.what == what) {
                e.seconds += seconds;
                ++e.count;
                return;
            }
        entries.push_back({what, seconds, 1});
    }
};

// Dispatches every message there is, paint messages included, until none is left: the windows
// of this thread have painted what was invalidated.
void Pump(DispatchProfile* profile = nullptr)
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        const auto t0 = bench::Clock::now();
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        if (profile)
            profile->Add(msg.hwnd, msg.message, std::chrono::duration<double>(bench::Clock::now() - t0).count());
    }
}

// ---------------------------------------------------------------------------------------------
// The library, in a temporary folder of this run

// The row of a category in the grid (folder ends with "\"): its place in the order the palette
// sorts the folders in.
size_t RowOf(const std::u16string& root, const std::u16string& folder)
{
    const auto categories = ostrel::win::ScanCategories(root);
    for (size_t i = 0; i < categories.size(); ++i)
        if (categories[i].folderPath == folder) return i;
    throw std::runtime_error("category not found: " + Utf8(folder));
}

struct Category {
    std::u16string folderName;  // "2_n500"
    std::u16string path;        // with the trailing "\"
    size_t count = 0;
    size_t units = 0;  // UTF-16 units of all its texts
};

class Library {
public:
    Library(const Plan& plan) : tree_(bench::TempTree::InTemp(u"bench_palette"))
    {
        tree_.MakeFolder(Root());
        Add(u"1_small", 3, 0);
        int order = 2;
        for (size_t count : plan.counts) Add(FromW(std::to_wstring(order++)) + u"_n" + Digits(count, 5), count, 0);
        Add(FromW(std::to_wstring(order)) + u"_huge", 1, plan.hugeBytes);
    }

    const Category& Small() const { return categories_.front(); }
    const Category& Huge() const { return categories_.back(); }
    const Category& WithCount(size_t count) const
    {
        for (const auto& c : categories_)
            if (c.count == count && &c != &categories_.back()) return c;
        throw std::runtime_error("no category of that size");
    }
    // The template root, and where the palette would keep its settings (it never writes them here).
    std::u16string Root() const { return tree_.Root() + u"Templates\\"; }
    PaletteConfig Config() const { return {Root(), ostrel::win::ToW(tree_.Root() + u"Ostrel.ini")}; }

    size_t Row(const Category& c) const { return RowOf(Root(), c.path); }

private:
    void Add(const std::u16string& name, size_t count, size_t hugeBytes)
    {
        Category c{name, Root() + name + u"\\", count, 0};
        tree_.MakeFolder(c.path);
        for (size_t i = 0; i < count; ++i) {
            const std::string bytes = hugeBytes ? bench::MakeSnippet(hugeBytes, bench::Mix::Mixed, 7)
                                                : bench::TwoLineSnippet(static_cast<uint32_t>(i + count));
            tree_.WriteFile(c.path + u"定型文_" + Digits(i, 5) + u".txt", bytes);
            c.units += ostrel::SnippetText(bytes).size();
        }
        categories_.push_back(std::move(c));
    }

    bench::TempTree tree_;
    std::vector<Category> categories_;
};

// ---------------------------------------------------------------------------------------------
// The palette, driven through its window's messages

// The tests' driver (tests/support/win/PaletteDriver.h), each step followed by this file's Pump,
// which leaves nothing to paint: every figure drives the palette through it.
class Palette : public ostrel::test::PaletteDriver {
public:
    explicit Palette(const PaletteConfig& config) : PaletteDriver(config, [] { Pump(); }) {}

    // Pause, with where the time of handling it went when profile is given.
    void Pause(DispatchProfile* profile = nullptr)
    {
        const auto t0 = bench::Clock::now();
        ::SendMessageW(Hwnd(), WM_HOTKEY, 1, MAKELPARAM(0, VK_PAUSE));
        if (profile)
            profile->entries.push_back({"WM_HOTKEY (showing, activating)",
                                        std::chrono::duration<double>(bench::Clock::now() - t0).count(), 1});
        Pump(profile);
    }
};

// The baseline of showing the palette: a window of the same size and styles with nothing in it,
// shown with the calls the palette's Pause makes.
class BareWindow {
public:
    BareWindow()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"OstrelBenchBare";
        ::RegisterClassW(&wc);
        hwnd_ = ::CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"bare", WS_OVERLAPPEDWINDOW, 100, 100, 650, 350,
                                  nullptr, nullptr, wc.hInstance, nullptr);
        if (!hwnd_) throw std::runtime_error("the bare window was not made");
    }
    ~BareWindow() { ::DestroyWindow(hwnd_); }
    BareWindow(const BareWindow&) = delete;
    BareWindow& operator=(const BareWindow&) = delete;

    void Show()
    {
        ::ShowWindow(hwnd_, SW_SHOW);
        ::SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetForegroundWindow(hwnd_);
        Pump();
    }
    void Hide()
    {
        ::ShowWindow(hwnd_, SW_HIDE);
        Pump();
    }
    HWND Hwnd() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

// The time the system takes to paint the frame (the scroll bar) of a plain list box of the given
// size holding count strings, shown in the bare window: what any list of that size pays.
double SystemListFrame(BareWindow& bare, const RECT& size, size_t count)
{
    const HWND list = ::CreateWindowExW(
        0, L"LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0, size.right - size.left,
        size.bottom - size.top, bare.Hwnd(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!list) throw std::runtime_error("the list box was not made");
    for (size_t i = 0; i < count; ++i) ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"snippet"));
    bare.Show();
    const double frame = bench::Seconds([&] { ::SendMessageW(list, WM_NCPAINT, 1, 0); });
    bare.Hide();
    ::DestroyWindow(list);
    return frame;
}

// The time the system's list view takes to be filled with rows rows of two cells, as the
// category grid is made and filled (its styles, drawing held off meanwhile), in the bare window:
// what any grid of that many rows pays.
double SystemGridFill(BareWindow& bare, size_t rows)
{
    const HWND grid = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LVS_REPORT |
                                            LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_NOSORTHEADER,
                                        0, 0, 150, 300, bare.Hwnd(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!grid) throw std::runtime_error("the list view was not made");
    ListView_SetExtendedListViewStyle(grid, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int column = 0; column < 2; ++column) {
        LVCOLUMNW col{};
        col.mask = LVCF_WIDTH;
        col.cx = column == 0 ? 12 : 130;
        ListView_InsertColumn(grid, column, &col);
    }
    bare.Show();
    const double fill = bench::Seconds([&] {
        ::SendMessageW(grid, WM_SETREDRAW, FALSE, 0);
        for (size_t i = 0; i < rows; ++i) {
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = const_cast<wchar_t*>(L"");
            ListView_InsertItem(grid, &item);
            ListView_SetItemText(grid, static_cast<int>(i), 1, const_cast<wchar_t*>(L"分類"));
        }
        ::SendMessageW(grid, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(grid, nullptr, TRUE);
        Pump();
    });
    bare.Hide();
    ::DestroyWindow(grid);
    return fill;
}

// ---------------------------------------------------------------------------------------------
// Process start-up

struct Started {
    double seconds = 0;
    size_t privateBytes = 0;
};

// The desktop's process tidies up after a program (Wine's waits up to 2 s for the X window of a
// tray icon to go) and a program started meanwhile waits for it to make its first window: the next
// start begins once the desktop answers.
void WaitForDesktop()
{
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(::GetDesktopWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
    if (HWND tray = ::FindWindowW(L"Shell_TrayWnd", nullptr))
        ::SendMessageTimeoutW(tray, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
}

// A program started in folder with CreateProcessW, ended (TerminateProcess) when this goes if it
// still runs; then the desktop is waited for.
class ChildProcess {
public:
    ChildProcess(const std::u16string& exe, const std::u16string& folder) : exe_(exe)
    {
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        std::wstring commandLine = L"\"" + ostrel::win::ToW(exe) + L"\"";
        if (!::CreateProcessW(W(exe), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, W(folder), &si, &pi))
            throw SystemError("CreateProcessW", exe);
        process_.reset(pi.hProcess);
        thread_.reset(pi.hThread);
        id_ = pi.dwProcessId;
    }
    ~ChildProcess()
    {
        if (::WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
            ::TerminateProcess(process_.get(), 0);
            ::WaitForSingleObject(process_.get(), 10000);
        }
        WaitForDesktop();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    HANDLE Handle() const { return process_.get(); }
    DWORD Id() const { return id_; }

    // Asks done(pid) every millisecond until it says yes; throws when the process ends first or
    // after timeout.
    void WaitUntil(const std::function<bool(DWORD pid)>& done, std::chrono::seconds timeout, const char* what)
    {
        const auto t0 = bench::Clock::now();
        while (!done(id_)) {
            if (::WaitForSingleObject(process_.get(), 1) == WAIT_OBJECT_0)
                throw std::runtime_error(Utf8(exe_) + ": it ended before " + what);
            if (bench::Clock::now() - t0 > timeout) throw std::runtime_error(Utf8(exe_) + ": not " + what + " in time");
        }
    }

private:
    std::u16string exe_;
    ostrel::win::UniqueHandle process_, thread_;
    DWORD id_ = 0;
};

// Starts exe in folder and waits until ready(pid) says it is ready, asking every millisecond;
// notes its private bytes then, and ends it.
Started StartUntilReady(const std::u16string& exe, const std::u16string& folder,
                        const std::function<bool(DWORD pid)>& ready)
{
    Started started;
    const auto t0 = bench::Clock::now();
    ChildProcess process(exe, folder);
    process.WaitUntil(ready, std::chrono::seconds(60), "ready");
    started.seconds = std::chrono::duration<double>(bench::Clock::now() - t0).count();
    started.privateBytes = PrivateBytes(process.Handle());
    return started;
}

// The first top-level window of class className that process pid owns (only a visible one when
// visible is set).
HWND TopWindowOf(DWORD pid, const wchar_t* className, bool visible = false)
{
    struct Search {
        DWORD pid;
        const wchar_t* className;
        bool visible;
        HWND found = nullptr;
    } s{pid, className, visible};
    ::EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(h, &owner);
            wchar_t name[64]{};
            ::GetClassNameW(h, name, 64);
            if (owner == s->pid && std::wcscmp(name, s->className) == 0 && (!s->visible || ::IsWindowVisible(h))) {
                s->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Whether a window of another process answers a message (its thread takes it only between the
// messages it handles), and the answer.
bool Answers(HWND window, UINT msg, DWORD_PTR& result)
{
    return ::SendMessageTimeoutW(window, msg, 0, 0, SMTO_ABORTIFHUNG, 10000, &result) != 0;
}

// The palette of the Ostrel.exe process pid once it is ready: its list holds the first category
// of count snippets (which start-up loads last) and answers, and it is hidden. Null before.
HWND OstrelPalette(DWORD pid, size_t count)
{
    HWND palette = TopWindowOf(pid, L"TF_main");
    DWORD_PTR items = 0;
    if (!palette || !Answers(::GetDlgItem(palette, IDC_LB_text), LB_GETCOUNT, items) || items != count) return nullptr;
    if (::IsWindowVisible(palette)) throw std::runtime_error("the palette is shown at start-up");
    return palette;
}

// Whether the palette of another process says beside its search box that it is reading the
// library: it does so until its first reading has ended.
bool ShowsReading(HWND palette)
{
    wchar_t text[64]{};
    ::GetWindowTextW(::GetDlgItem(::GetDlgItem(palette, IDC_Panel1), IDC_L_found), text, 64);
    return text == ostrel::win::ToW(ostrel::texts::kSearchReading);
}

// Ready, for the minimal program: its window answers a message.
bool MinimalReady(DWORD pid)
{
    HWND window = TopWindowOf(pid, L"OstrelBenchMinimal");
    DWORD_PTR result = 0;
    return window && Answers(window, WM_NULL, result);
}

// Ostrel.exe and the minimal program copied into one temporary folder, beside a library of one
// category of 3 snippets (the template root beside Ostrel.exe).
struct StartFolder {
    StartFolder(const char16_t* name, const std::u16string& ostrelExe, const std::u16string& minimalExe)
        : tree(bench::TempTree::InTemp(name)),
          ostrel(tree.Root() + u"Ostrel.exe"),
          minimal(tree.Root() + u"minimal.exe")
    {
        tree.CopyFile(ostrelExe, ostrel);
        tree.CopyFile(minimalExe, minimal);
        tree.MakeFolder(tree.Root() + u"Templates\\");
        tree.MakeFolder(tree.Root() + u"Templates\\01_small\\");
        for (int i = 0; i < 3; ++i)
            tree.WriteFile(tree.Root() + u"Templates\\01_small\\" + Digits(static_cast<size_t>(i), 2) + u".txt",
                           bench::TwoLineSnippet(static_cast<uint32_t>(i)));
    }
    const std::u16string& Root() const { return tree.Root(); }

    bench::TempTree tree;
    const std::u16string ostrel, minimal;
};

// ---------------------------------------------------------------------------------------------
// The report

struct Line {
    std::string figure, measured, baseline, ratio, target;
    bool met;
};
std::vector<Line> g_summary;

void Summarise(std::string figure, std::string measured, std::string baseline, double ratio, std::string target,
               bool met)
{
    char r[32];
    std::snprintf(r, sizeof r, "%.2fx", ratio);
    g_summary.push_back({std::move(figure), std::move(measured), std::move(baseline), r, std::move(target), met});
}

std::string Mb(double bytes)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MiB", bytes / (1024.0 * 1024.0));
    return buf;
}

void Report(const char* what, const char* baseline, const bench::Result& r)
{
    std::printf("  %-44s %12s\n", baseline, bench::FormatTime(r.baseline).c_str());
    std::printf("  %-44s %12s   ratio %s\n", what, bench::FormatTime(r.subject).c_str(), bench::FormatRatio(r).c_str());
}

// ---------------------------------------------------------------------------------------------
// The figures

Started g_ostrelStart, g_minimalStart;

void StartUp(const Plan& plan, const std::u16string& ostrelExe, const std::u16string& minimalExe)
{
    std::printf(
        "2. Start-up to ready: Ostrel.exe (window made, Pause registered, first category of 3 snippets\n"
        "   loaded, its window answering) vs. a minimal program with one hidden window (answering), both\n"
        "   copied into one folder, started with CreateProcessW and asked every millisecond\n");
    const StartFolder folder(u"ostrel-bench-start", ostrelExe, minimalExe);
    auto ostrelReady = [&](DWORD pid) { return OstrelPalette(pid, 3) != nullptr; };
    // Pause is taken once Ostrel.exe is ready: it holds it (nothing else in this prefix may
    // register it during the run).
    auto pauseTaken = [&](DWORD pid) {
        if (!ostrelReady(pid)) return false;
        if (::RegisterHotKey(nullptr, 0xB0, 0, VK_PAUSE)) {
            ::UnregisterHotKey(nullptr, 0xB0);
            throw std::runtime_error("Pause is not registered");
        }
        return true;
    };
    StartUntilReady(folder.ostrel, folder.Root(), pauseTaken);
    std::vector<size_t> ostrelBytes, minimalBytes;
    const bench::Result r = bench::ComparePaired(
        plan.startSamples,
        [&] {
            const Started s = StartUntilReady(folder.minimal, folder.Root(), MinimalReady);
            minimalBytes.push_back(s.privateBytes);
            return s.seconds;
        },
        [&] {
            const Started s = StartUntilReady(folder.ostrel, folder.Root(), ostrelReady);
            ostrelBytes.push_back(s.privateBytes);
            return s.seconds;
        });
    Report("Ostrel.exe, start to ready", "minimal program, start to idle", r);
    Summarise("2. start-up to ready", bench::FormatTime(r.subject), bench::FormatTime(r.baseline), r.ratio, "<= 1.5x",
              r.ratio <= 1.5);

    std::vector<double> ob(ostrelBytes.begin(), ostrelBytes.end()), mb(minimalBytes.begin(), minimalBytes.end());
    g_ostrelStart.privateBytes = static_cast<size_t>(bench::Median(ob));
    g_minimalStart.privateBytes = static_cast<size_t>(bench::Median(mb));
    std::printf("\n");
}

void Memory(const Plan& plan, Palette& palette, const Library& library, const std::u16string& ostrelExe)
{
    std::printf("5. Memory\n");
    const double ostrel = static_cast<double>(g_ostrelStart.privateBytes);
    const double minimal = static_cast<double>(g_minimalStart.privateBytes);
    std::printf("  %-44s %12s\n", "minimal program, private bytes after start", Mb(minimal).c_str());
    std::printf("  %-44s %12s   ratio %.2fx\n", "Ostrel.exe, private bytes hidden after start", Mb(ostrel).c_str(),
                ostrel / minimal);
    Summarise("5. private bytes after start-up", Mb(ostrel), Mb(minimal), ostrel / minimal, "<= 2x",
              ostrel <= 2 * minimal);

    // Before any large category has been in this process, so that no freed memory kept by the
    // heap hides what the list takes.
    const Category& big = library.WithCount(plan.counts.back());
    palette.ClickRow(library.Row(library.Small()));
    const size_t before = PrivateBytes(::GetCurrentProcess());
    palette.ClickRow(library.Row(big));
    const size_t after = PrivateBytes(::GetCurrentProcess());
    if (palette.Count() != big.count) throw std::runtime_error("the big category did not load");
    const double added = static_cast<double>(after) - static_cast<double>(before);
    const double texts = static_cast<double>(big.units * sizeof(char16_t));
    std::printf("  %-44s %12s\n", "texts of the snippets shown (UTF-16)", Mb(texts).c_str());
    std::printf("  %-44s %12s   ratio %.2fx, %.0f bytes a snippet beyond its text\n",
                "private bytes added by showing them", Mb(added).c_str(), added / texts,
                (added - texts) / static_cast<double>(big.count));
    // A small constant: what the list box keeps of an item (its place, height and first character,
    // some 60 bytes under Wine) and the snippet's place in SnippetList, with their heap overhead.
    Summarise("5. memory of " + std::to_string(big.count) + " snippets shown", Mb(added), Mb(texts) + " texts",
              added / texts, "texts + 128 B a snippet", added - texts <= 128.0 * static_cast<double>(big.count));

    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(W(ostrelExe), GetFileExInfoStandard, &data))
        std::printf("  %-44s %12s\n", "size of Ostrel.exe",
                    bench::FormatSize(static_cast<size_t>(data.nFileSizeLow)).c_str());
    std::printf("\n");
}

void PauseToPainted(const Plan& plan, Palette& palette, const Library& library)
{
    std::printf(
        "3. Pause to the palette painted (WM_HOTKEY to the end of the first paint) vs. showing a bare\n"
        "   window of the same size the same way; target 16 ms\n");
    BareWindow bare;
    for (const Category* c : {&library.Small(), &library.WithCount(plan.fillHiddenCount)}) {
        palette.ClickRow(library.Row(*c));
        if (palette.Count() != c->count) throw std::runtime_error("the category did not load");
        const bench::Result r = bench::ComparePaired(
            plan.samples,
            [&] {
                const double t = bench::Seconds([&] { bare.Show(); });
                bare.Hide();
                return t;
            },
            [&] {
                const double t = bench::Seconds([&] { palette.Pause(); });
                if (!palette.Visible()) throw std::runtime_error("Pause did not show the palette");
                palette.ClickClose();
                return t;
            });
        const std::string what = "palette with " + std::to_string(c->count) + " snippets";
        Report(what.c_str(), "bare window", r);
        // Where the time of one more Pause goes.
        DispatchProfile profile;
        const double total = bench::Seconds([&] { palette.Pause(&profile); });
        palette.ClickClose();
        std::printf("    one more: %s; of it:", bench::FormatTime(total).c_str());
        for (const auto& e : profile.entries)
            std::printf(" %s %s%s;", e.what.c_str(), bench::FormatTime(e.seconds).c_str(),
                        e.count > 1 ? (" (" + std::to_string(e.count) + ")").c_str() : "");
        std::printf("\n");
        // The list's part, split: its frame (the scroll bar, drawn by the system's theme) and its
        // client area (our items), each painted again while the palette is shown.
        palette.Pause();
        const double frame = bench::Seconds([&] { ::SendMessageW(palette.List(), WM_NCPAINT, 1, 0); });
        const double items = bench::Seconds(
            [&] { ::RedrawWindow(palette.List(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); });
        palette.ClickClose();
        std::printf("    the list painted again: its frame (scroll bar) %s, its items %s\n",
                    bench::FormatTime(frame).c_str(), bench::FormatTime(items).c_str());
        RECT listRect{};
        ::GetWindowRect(palette.List(), &listRect);
        std::printf("    the system's own list box of that size, %zu strings, in the bare window: frame %s\n", c->count,
                    bench::FormatTime(SystemListFrame(bare, listRect, c->count)).c_str());
        Summarise("3. Pause to painted, " + std::to_string(c->count) + " snippets", bench::FormatTime(r.subject),
                  bench::FormatTime(r.baseline), r.ratio, "<= 16 ms", r.subject <= 0.016);
    }
    std::printf("\n");
}

void Fills(const Plan& plan, Palette& palette, const Library& library)
{
    std::printf(
        "1. Category click and reload (\"再読込\") with the palette shown, to the list painted, vs. the floor:\n"
        "   finding, reading and decoding the same files in this process with no list; target 1.5x\n");
    std::string buffer;
    palette.Pause();
    std::vector<std::pair<size_t, double>> perSnippet;
    for (size_t count : plan.counts) {
        const Category& c = library.WithCount(count);
        auto floor = [&](const std::u16string& folder) {
            return [&, folder] {
                size_t units = 0;
                const double t = bench::Seconds([&] { units = ReadAndDecode(folder, buffer); });
                if (units != c.units) throw std::runtime_error("the floor read something else");
                return t;
            };
        };
        auto loaded = [&] {
            if (palette.Count() != count || !palette.Visible()) throw std::runtime_error("the category did not load");
        };
        const size_t row = library.Row(c);
        const bench::Result click = bench::ComparePaired(plan.samples, floor(c.path), [&] {
            const double t = bench::Seconds([&] { palette.ClickRow(row); });
            loaded();
            return t;
        });
        std::printf("  %zu snippets\n", count);
        Report("category click, shown", "floor", click);
        Summarise("1. click, " + std::to_string(count) + " snippets", bench::FormatTime(click.subject),
                  bench::FormatTime(click.baseline), click.ratio, "<= 1.5x", click.ratio <= 1.5);
        perSnippet.emplace_back(count, click.subject / static_cast<double>(count));

        if (count == plan.fillHiddenCount) {
            // The same click with the palette hidden: a fill should cost the same either way.
            palette.ClickClose();
            const bench::Result hidden = bench::ComparePaired(
                plan.samples,
                [&] {
                    palette.ClickClose();
                    const double t = bench::Seconds([&] { palette.ClickRow(row); });
                    if (palette.Count() != count) throw std::runtime_error("the category did not load");
                    return t;
                },
                [&] {
                    palette.Pause();
                    const double t = bench::Seconds([&] { palette.ClickRow(row); });
                    loaded();
                    return t;
                });
            Report("category click, shown", "category click, hidden", hidden);
            Summarise("1. click shown / hidden, " + std::to_string(count), bench::FormatTime(hidden.subject),
                      bench::FormatTime(hidden.baseline), hidden.ratio, "about 1x", hidden.ratio <= 1.2);
            palette.Pause();
        }

        {
            // The reload shows the first category: this one, for the time of the measurement.
            // No file of the library is open for the search while its folder is renamed.
            palette.WaitUntilSearchReady();
            bench::Renamed first(library.Root() + c.folderName, library.Root() + u"0_first");
            const std::u16string path = library.Root() + u"0_first\\";
            const bench::Result reload = bench::ComparePaired(plan.samples, floor(path), [&] {
                const double t = bench::Seconds([&] { palette.ClickReload(); });
                loaded();
                // The reading for the search that a reload starts, over before the next sample
                // (and before the folder is renamed back), untimed.
                palette.WaitUntilSearchReady();
                return t;
            });
            Report("reload, shown", "floor", reload);
            Summarise("1. reload, " + std::to_string(count) + " snippets", bench::FormatTime(reload.subject),
                      bench::FormatTime(reload.baseline), reload.ratio, "<= 1.5x", reload.ratio <= 1.5);
        }
        palette.ClickReload();  // the grid's rows as the folders are named again
        palette.WaitUntilSearchReady();
        palette.ClickRow(library.Row(library.Small()));
    }
    if (perSnippet.size() >= 2) {
        const double growth = perSnippet.back().second / perSnippet.front().second;
        std::printf("  time a snippet of a click: %s at %zu, %s at %zu (x%.2f: 1 is linear growth)\n",
                    bench::FormatTime(perSnippet.front().second).c_str(), perSnippet.front().first,
                    bench::FormatTime(perSnippet.back().second).c_str(), perSnippet.back().first, growth);
        Summarise("1. growth, time a snippet " + std::to_string(perSnippet.back().first) + " / " +
                      std::to_string(perSnippet.front().first),
                  bench::FormatTime(perSnippet.back().second), bench::FormatTime(perSnippet.front().second), growth,
                  "linear (about 1x)", growth <= 1.5);
    }
    palette.ClickClose();
    std::printf("\n");
}

void HugeSnippet(const Plan& plan, Palette& palette, const Library& library)
{
    std::printf(
        "4. A category of one %s snippet: click to the list painted, palette shown, vs. reading the\n"
        "   file once; target 2x\n",
        Mb(static_cast<double>(plan.hugeBytes)).c_str());
    const Category& huge = library.Huge();
    const std::u16string file = huge.path + u"定型文_00000.txt";
    std::string buffer;
    palette.Pause();
    const size_t row = library.Row(huge), small = library.Row(library.Small());
    // The click, timed against each baseline in turn (another category first, so that it loads).
    const auto against = [&](const char* baselineName, auto&& baseline) {
        const bench::Result r = bench::ComparePaired(plan.samples, baseline, [&] {
            palette.ClickRow(small);
            const double t = bench::Seconds([&] { palette.ClickRow(row); });
            if (palette.Count() != 1 || static_cast<size_t>(palette.TextLength(0)) != huge.units)
                throw std::runtime_error("the huge snippet did not load whole");
            return t;
        });
        Report("category click, shown", baselineName, r);
        return r;
    };
    const bench::Result r =
        against("reading the file once", [&] { return bench::Seconds([&] { ReadOnce(file, buffer); }); });
    Summarise("4. click, one " + Mb(static_cast<double>(plan.hugeBytes)) + " snippet", bench::FormatTime(r.subject),
              bench::FormatTime(r.baseline), r.ratio, "<= 2x", r.ratio <= 2.0);
    // What of it is the text's decoding, which no reader of the snippet is spared.
    const bench::Result decoded = against("reading and decoding it (ReadSnippetFile)", [&] {
        return bench::Seconds([&] {
            if (ostrel::win::ReadSnippetFile(file).size() != huge.units) throw std::runtime_error("misread");
        });
    });
    Summarise("4. click / reading and decoding it", bench::FormatTime(decoded.subject),
              bench::FormatTime(decoded.baseline), decoded.ratio, "(for the profile)", true);
    // The memory any reader that keeps the text pays before decoding a byte: the file read into
    // memory not used before, and the text's UTF-16 room written once. The first baseline reads
    // into the same buffer every time, whose pages are already there.
    const bench::Result fresh = against("reading into new memory + the text's room", [&] {
        return bench::Seconds([&] {
            std::string bytes;
            ReadOnce(file, bytes);
            std::u16string text(huge.units, u' ');
            bench::Keep(text);
        });
    });
    Summarise("4. click / new memory for file and text", bench::FormatTime(fresh.subject),
              bench::FormatTime(fresh.baseline), fresh.ratio, "(for the profile)", true);
    palette.ClickClose();
    std::printf("\n");
}

// ---------------------------------------------------------------------------------------------
// Figure 6: the search, on a library of its own

// 40 categories of snippets of 100-500 characters, Japanese and English mixed, each ending in a
// line with its own number ("管理番号 K01234"), which a query of a handful finds.
class SearchLibrary {
public:
    explicit SearchLibrary(bool quick) : tree_(bench::TempTree::InTemp(u"bench_search"))
    {
        tree_.MakeFolder(Root());
        tree_.MakeFolder(CacheFolder());
        const size_t perCategory = quick ? 25 : 500;
        for (size_t c = 0; c < kCategories; ++c) {
            const std::u16string folder = Root() + Digits(c + 1, 2) + u"_分類" + Digits(c + 1, 2) + u"\\";
            tree_.MakeFolder(folder);
            folders_.push_back(folder);
            for (size_t i = 0; i < perCategory; ++i) {
                const auto n = static_cast<uint32_t>(c * perCategory + i);
                // 100 to 500 characters: the pieces take some 2.3 bytes a character.
                const size_t chars = 100 + (n * 2654435761u >> 7) % 380;
                std::string bytes = bench::MakeSnippet(chars * 23 / 10, bench::Mix::Mixed, n + 1);
                char code[32];
                std::snprintf(code, sizeof code, "K%05u", n);
                bytes += "\xe7\xae\xa1\xe7\x90\x86\xe7\x95\xaa\xe5\x8f\xb7 " + std::string(code);  // 管理番号
                tree_.WriteFile(folder + u"定型文_" + Digits(i, 5) + u".txt", bytes);
                DateBack(folder + u"定型文_" + Digits(i, 5) + u".txt");
                units_ += ostrel::SnippetText(bytes).size();
                ++count_;
            }
        }
    }
    static constexpr size_t kCategories = 40;

    // A folder for the search's index cache (the user's folder of a start of the program).
    std::u16string CacheFolder() const { return tree_.Root() + u"user\\"; }

    // A category of count short snippets more (after the figures of the search).
    void AddCategory(const std::u16string& name, size_t count)
    {
        tree_.MakeFolder(Root() + name + u"\\");
        for (size_t i = 0; i < count; ++i)
            tree_.WriteFile(Root() + name + u"\\" + Digits(i, 2) + u".txt",
                            bench::TwoLineSnippet(static_cast<uint32_t>(i)));
    }
    // A category of one file of bytes bytes, made in a moment: some text, then what SetEndOfFile
    // adds (zeros, which the file system keeps as a hole where it can).
    void AddLargeFile(const std::u16string& name, uint64_t bytes)
    {
        tree_.MakeFolder(Root() + name + u"\\");
        const std::u16string path = Root() + name + u"\\" + u"大きな資料.txt";
        tree_.WriteFile(path, bench::MakeSnippet(4096, bench::Mix::Mixed, 3));
        ostrel::win::UniqueFileHandle file(
            ::CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(bytes);
        if (!file || !::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) || !::SetEndOfFile(file.get()))
            throw SystemError("SetEndOfFile", path);
    }
    // Ostrel.exe copied beside the template root: started there, it reads this library.
    std::u16string AddOstrel(const std::u16string& exe)
    {
        tree_.CopyFile(exe, tree_.Root() + u"Ostrel.exe");
        return tree_.Root() + u"Ostrel.exe";
    }
    std::u16string Folder() const { return tree_.Root(); }
    std::u16string Root() const { return tree_.Root() + u"Templates\\"; }
    PaletteConfig Config() const { return {Root(), ostrel::win::ToW(tree_.Root() + u"Ostrel.ini")}; }
    const std::vector<std::u16string>& Folders() const { return folders_; }
    size_t Count() const { return count_; }
    size_t Units() const { return units_; }

private:
    // Dates a file back by a day, as the files of a library are: the search's cache reads a file
    // written in the seconds before a reading again at the next one.
    static void DateBack(const std::u16string& path)
    {
        ostrel::win::UniqueFileHandle file(
            ::CreateFileW(W(path), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        const uint64_t dayAgo = ostrel::win::FileTimeNow() - ostrel::kFileTimeDay;
        const FILETIME t{static_cast<DWORD>(dayAgo), static_cast<DWORD>(dayAgo >> 32)};
        if (!file || !::SetFileTime(file.get(), nullptr, nullptr, &t)) throw SystemError("SetFileTime", path);
    }

    bench::TempTree tree_;
    std::vector<std::u16string> folders_;
    size_t count_ = 0, units_ = 0;
};

// The file removed when this goes (what the program makes in a folder of the tree).
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(std::u16string path) : path_(std::move(path)) {}
    ~RemovedAtEnd() { ::DeleteFileW(W(path_)); }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
    const std::u16string& Path() const { return path_; }

private:
    std::u16string path_;
};

// For scale beside a reading: the listing alone, the categories and each category's folder
// searched (a bare FindFirstFileW loop); the entries found.
size_t ListLibrary(const std::u16string& root)
{
    size_t entries = 0;
    for (const ostrel::Category& category : ostrel::win::ScanCategories(root)) {
        WIN32_FIND_DATAW fd;
        ostrel::win::UniqueFindHandle find(::FindFirstFileExW(W(category.folderPath + u"*.txt"), FindExInfoBasic, &fd,
                                                              FindExSearchNameMatch, nullptr, 0));
        if (!find) continue;
        do ++entries;
        while (::FindNextFileW(find.get(), &fd));
    }
    return entries;
}

// A message-only window for the reader's message of a reading done.
class ReadingDone {
public:
    ReadingDone() : hwnd_(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr))
    {
    }
    ~ReadingDone() { ::DestroyWindow(hwnd_); }
    HWND Hwnd() const { return hwnd_; }
    // Waits for the message, and gives its reading's number.
    WPARAM Wait()
    {
        MSG msg;
        while (::GetMessageW(&msg, hwnd_, 0, 0) > 0)
            if (msg.message == ostrel::win::WM_LIBRARY_READ) return msg.wParam;
        throw std::runtime_error("no reading came");
    }

private:
    HWND hwnd_;
};

// The baseline of a query: every folded text searched for the folded term, the numbers of those
// that hold it written out as the index's Find writes its own (which also keeps the compiler from
// taking the scan out of a timed batch, as it may with a count that is the same every time).
size_t FindContaining(const std::vector<std::u16string>& folded, const std::u16string& term,
                      std::vector<uint32_t>& found)
{
    found.clear();
    for (size_t i = 0; i < folded.size(); ++i)
        if (folded[i].find(term) != std::u16string::npos) found.push_back(static_cast<uint32_t>(i));
    return found.size();
}

// One reading of the library by indexer, from its start to its index handed over (into index).
double TimedReading(ostrel::win::LibraryIndexer& indexer, ReadingDone& done, const SearchLibrary& library,
                    std::unique_ptr<ostrel::win::LibraryIndex>& index)
{
    const double t = bench::Seconds([&] {
        indexer.Start(library.Root());
        index = indexer.Take(done.Wait());
    });
    if (!index || index->snippets.Size() != library.Count()) throw std::runtime_error("the reading missed snippets");
    return t;
}

void Search(const Plan& plan, const bench::Options& options, const SearchLibrary& library)
{
    std::printf("6. The search, over %zu snippets of 100-500 characters in %zu categories (%s of text as UTF-16)\n",
                library.Count(), SearchLibrary::kCategories, Mb(2.0 * static_cast<double>(library.Units())).c_str());

    // The reading on the worker thread, against reading and decoding the same files here.
    ReadingDone done;
    ostrel::win::LibraryIndexer indexer(done.Hwnd(), ostrel::win::WM_LIBRARY_READ);
    std::unique_ptr<ostrel::win::LibraryIndex> index;
    std::string buffer;
    const bench::Result reading = bench::ComparePaired(
        plan.samples,
        [&] {
            size_t units = 0;
            const double t = bench::Seconds([&] {
                for (const auto& folder : library.Folders()) units += ReadAndDecode(folder, buffer);
            });
            if (units != library.Units()) throw std::runtime_error("the floor read something else");
            return t;
        },
        [&] { return TimedReading(indexer, done, library, index); });
    Report("reading the library for the search", "reading and decoding the files", reading);
    Summarise("6. reading for the search", bench::FormatTime(reading.subject), bench::FormatTime(reading.baseline),
              reading.ratio, "<= 1.5x", reading.ratio <= 1.5);

    // The reading with the index cache in a user folder: a second start's, the library unchanged
    // since the first, against the first start's (no cache yet: every file read, the cache
    // written); and against the listing alone, which every reading makes.
    const RemovedAtEnd cacheFile(ostrel::win::IndexCachePath(library.CacheFolder(), library.Root()));
    ostrel::win::LibraryIndexer cachedIndexer(done.Hwnd(), ostrel::win::WM_LIBRARY_READ, {}, 0, library.CacheFolder());
    const auto readCached = [&] { return TimedReading(cachedIndexer, done, library, index); };
    const bench::Result cached = bench::ComparePaired(
        plan.samples,
        [&] {
            ::DeleteFileW(W(cacheFile.Path()));
            return readCached();
        },
        readCached);
    WIN32_FILE_ATTRIBUTE_DATA cacheData{};
    ::GetFileAttributesExW(W(cacheFile.Path()), GetFileExInfoStandard, &cacheData);
    std::printf("  the index cache: %s\n", Mb(static_cast<double>(cacheData.nFileSizeLow)).c_str());
    Report("second start's reading, the cache in place", "the first start's, no cache", cached);
    Summarise("6. reading, second start / first", bench::FormatTime(cached.subject), bench::FormatTime(cached.baseline),
              cached.ratio, "<= 0.2x", cached.ratio <= 0.2);
    const size_t listed = ListLibrary(library.Root());
    if (listed != library.Count()) throw std::runtime_error("the listing found something else");
    const bench::Result overListing = bench::ComparePaired(
        plan.samples, [&] { return bench::Seconds([&] { ListLibrary(library.Root()); }); }, readCached);
    Report("second start's reading, the cache in place", "listing the folders alone", overListing);
    Summarise("6. reading, second start / listing", bench::FormatTime(overListing.subject),
              bench::FormatTime(overListing.baseline), overListing.ratio, "(for scale)", true);

    // The index with the file name kept beside each snippet (for its menu).
    const double names = static_cast<double>(index->names.MemoryBytes());
    const double memory = static_cast<double>(index->snippets.MemoryBytes()) + names;
    const double texts = 2.0 * static_cast<double>(library.Units());
    std::printf("  %-44s %12s\n  %-44s %12s   ratio %.2fx\n  %-44s %12s\n", "the texts (UTF-16)", Mb(texts).c_str(),
                "the index", Mb(memory).c_str(), memory / texts, "  of which the file names", Mb(names).c_str());
    Summarise("6. index memory / texts", Mb(memory), Mb(texts), memory / texts, "<= 2x", memory / texts <= 2.0);

    // A query alone, against the bare scan: each folded text searched for the term.
    std::vector<std::u16string> folded;
    for (size_t i = 0; i < index->snippets.Size(); ++i)
        folded.push_back(ostrel::FoldForSearch(index->Text(i), ostrel::win::NormalizeNfc));
    struct Query {
        const char* what;
        std::u16string text;
    };
    const Query queries[] = {{"a handful (k0012)", u"k0012"}, {"most of the library (お願い)", u"お願い"}};
    for (const Query& q : queries) {
        const ostrel::SearchQuery query(q.text, ostrel::win::NormalizeNfc);
        const std::u16string term = ostrel::FoldForSearch(q.text);
        std::vector<uint32_t> bare, found;
        const bench::Result r = bench::Compare(
            options, [&] { FindContaining(folded, term, bare); }, [&] { index->snippets.Find(query, found); });
        if (found != bare) throw std::runtime_error("the query found something else than the scan");
        std::printf("  query finding %s: %zu snippets\n", q.what, found.size());
        Report("the index's query", "bare substring scan of the folded texts", r);
        Summarise(std::string("6. query, ") + q.what, bench::FormatTime(r.subject), bench::FormatTime(r.baseline),
                  r.ratio, "<= 1.5x", r.ratio <= 1.5);
    }

    // A keystroke in the box to the results painted, through the palette.
    // The palette answers while it reads: Pause and a category click, timed as the reading starts.
    Palette palette(library.Config());
    const std::wstring readingLabel = ostrel::win::ToW(ostrel::texts::kSearchReading);
    const double pause = bench::Seconds([&] { palette.Pause(); });
    const double click = bench::Seconds([&] { palette.ClickRow(1); });
    const bool stillReading = palette.FoundLabel() == readingLabel;
    std::printf("  while the palette reads the library: Pause to painted %s, a category click %s (%s)\n",
                bench::FormatTime(pause).c_str(), bench::FormatTime(click).c_str(),
                stillReading ? "the reading still under way" : "the reading was over already");
    if (!palette.WaitUntilSearchReady()) throw std::runtime_error("the palette did not read the library");
    // The category on show, which an emptied box gives back.
    const size_t categoryCount = palette.Count();
    struct Keystroke {
        const char* what;
        const wchar_t* before;  // in the box, untimed
        wchar_t typed;          // the keystroke timed
    };
    const Keystroke keystrokes[] = {
        {"the last of k0012 (a handful)", L"k001", L'2'},
        {"the last of お願い (most)", L"お願", L'い'},
        {"a first one, お (most)", L"", L'お'},
        {"emptying the box (the category back)", L"お", L'\b'},
    };
    for (const Keystroke& k : keystrokes) {
        // A backspace takes the last character away.
        const std::wstring typed = k.typed == L'\b' ? std::wstring(k.before).substr(0, std::wcslen(k.before) - 1)
                                                    : std::wstring(k.before) + k.typed;
        const std::u16string query = ostrel::win::FromW(typed);
        const std::u16string term = ostrel::FoldForSearch(query);
        size_t matches = 0;
        std::vector<uint32_t> scanned;
        const bench::Result r = bench::ComparePaired(
            plan.samples, [&] { return bench::Seconds([&] { matches = FindContaining(folded, term, scanned); }); },
            [&] {
                palette.SetSearchText(L"");
                palette.SetSearchText(k.before);
                const double t = bench::Seconds([&] { palette.TypeInSearch(k.typed); });
                const size_t expected = query.empty() ? categoryCount : std::min<size_t>(matches, 300);
                if (palette.Count() != expected) throw std::runtime_error("the list does not show what it should");
                return t;
            });
        std::printf("  keystroke: %s, %zu found (the list shows %zu; %s)\n", k.what, matches, palette.Count(),
                    Utf8(FromW(palette.FoundLabel())).c_str());
        Report("keystroke to the results painted", "bare substring scan of the folded texts", r);
        Summarise(std::string("6. keystroke, ") + k.what, bench::FormatTime(r.subject), bench::FormatTime(r.baseline),
                  r.ratio, "<= 16 ms", r.subject <= 0.016);
    }
    palette.SetSearchText(L"");
    palette.ClickClose();
    std::printf("\n");
}

// ---------------------------------------------------------------------------------------------
// Figure 7: the palette while the library is read

// The median of each side and of the pairs' ratios, with the ratios' quartiles, as Alternate
// takes them, of samples taken in pairs by the caller.
bench::Result FromPairs(const std::vector<double>& baseline, const std::vector<double>& subject)
{
    size_t i = 0;
    return bench::Alternate(
        static_cast<int>(baseline.size()), [&] { return baseline[i]; }, [&] { return subject[i++]; });
}

double Slowest(const std::vector<double>& samples)
{
    return *std::max_element(samples.begin(), samples.end());
}

// A category click and a reload, each to the list painted, timed while a reading of the library
// is under way and with none (the baseline), in turn; beside them, the file system calls they make,
// made in this thread (the floor of the large click; the folders and files of a reload). A sample with a reading starts
// one with a reload (untimed) and lets it run a moment, so that the actions meet it among the files; whether it was
// under way before and after each action is counted.
void ActionsWhileReading(const Plan& plan, const SearchLibrary& library)
{
    Palette palette(library.Config());
    palette.Pause();
    struct Action {
        std::string what;
        std::function<bool()> act;  // whether it did what it should
        bool bounded;               // by the target: what the palette shows is little
        std::vector<double> idle{}, reading{};
        int underWay = 0;  // samples with the reading under way before and after the action
    };
    const std::u16string& full = library.Folders()[1];
    const std::u16string small = library.Root() + u"00_少し\\";
    const size_t categories = ostrel::win::ScanCategories(library.Root()).size();
    const size_t perCategory = library.Count() / SearchLibrary::kCategories;
    const size_t fullRow = RowOf(library.Root(), full), smallRow = RowOf(library.Root(), small);
    const auto shows = [&](size_t count) { return palette.Count() == count && palette.Visible(); };
    std::string buffer;
    std::vector<Action> actions = {
        {"click, " + std::to_string(perCategory) + " snippets",
         [&] {
             palette.ClickRow(fullRow);
             return shows(perCategory);
         },
         false},
        // Its floor, and what the file system calls of a reload take, in this thread.
        {"its " + std::to_string(perCategory) + " files read here (found, read and decoded, no list)",
         [&] { return ReadAndDecode(full, buffer) > 0; }, false},
        {"click, 3 snippets",
         [&] {
             palette.ClickRow(smallRow);
             return shows(3);
         },
         true},
        {"reload, " + std::to_string(categories) + " categories (3 snippets shown)",
         [&] {
             palette.ClickReload();
             return shows(3);
         },
         true},
        {"a reload's files here (" + std::to_string(categories) + " categories found, 3 files read)",
         [&] {
             return ostrel::win::ScanCategories(library.Root()).size() == categories && ReadAndDecode(small, buffer);
         },
         false},
    };
    const auto run = [&](Action& a) {
        bool done = false;
        const double t = bench::Seconds([&] { done = a.act(); });
        if (!done) throw std::runtime_error(a.what + ": not done");
        return t;
    };
    const auto waitUntilRead = [&] {
        if (!ostrel::test::PumpUntil([&] { return !palette.ReadingLibrary(); }, 120000))
            throw std::runtime_error("the reading did not end");
    };
    for (int sample = 0; sample <= plan.samples; ++sample) {  // the first pair a warm-up
        const bool kept = sample > 0;
        waitUntilRead();
        for (Action& a : actions) {
            const double t = run(a);
            if (kept) a.idle.push_back(t);
            waitUntilRead();  // the reload's own
        }
        palette.ClickReload();
        ostrel::test::PumpUntil([] { return false; }, plan.headStartMs);  // the reading let run a moment
        for (Action& a : actions) {
            const bool before = palette.ReadingLibrary();
            const double t = run(a);
            if (kept) a.reading.push_back(t);
            if (kept && before && palette.ReadingLibrary()) ++a.underWay;
        }
    }
    waitUntilRead();
    palette.ClickClose();
    // What a reload's grid of that many categories costs by itself: the system's list view filled
    // as the grid is.
    std::vector<double> gridFills;
    BareWindow bare;
    for (int sample = 0; sample < plan.samples; ++sample) gridFills.push_back(SystemGridFill(bare, categories));
    for (const Action& a : actions) {
        const bench::Result r = FromPairs(a.idle, a.reading);
        std::printf("  %s; the reading under way before and after it in %d of %d samples\n", a.what.c_str(), a.underWay,
                    plan.samples);
        Report("while reading", "no reading under way", r);
        std::printf("  %-44s %12s\n", "while reading, the slowest sample",
                    bench::FormatTime(Slowest(a.reading)).c_str());
        const bool underWay = a.underWay == plan.samples;
        const char* target = !a.bounded ? "(for scale)" : underWay ? "<= 100 ms" : "<= 100 ms (read before)";
        Summarise("7. " + a.what.substr(0, a.what.find(" (")) + ", while reading", bench::FormatTime(r.subject),
                  bench::FormatTime(r.baseline), r.ratio, target, underWay && (!a.bounded || r.subject <= 0.100));
    }
    std::printf(
        "  the system's list view filled with %zu rows of two cells in a bare window: %s (a reload fills the\n"
        "  grid so)\n",
        categories, bench::FormatTime(bench::Median(gridFills)).c_str());
}

// Exit chosen in the tray menu of Ostrel.exe, started beside the library, until its process is
// gone; during its first reading of the library (duringReading) or once that is over. Whether the
// palette still said it was reading when Exit was chosen.
struct ExitSample {
    double seconds;
    bool reading;
};

ExitSample ExitOstrel(const std::u16string& exe, const std::u16string& folder, bool duringReading)
{
    ChildProcess process(exe, folder);
    HWND palette = nullptr;
    process.WaitUntil([&](DWORD pid) { return (palette = OstrelPalette(pid, 3)) != nullptr; }, std::chrono::seconds(60),
                      "ready");
    if (!duringReading)
        process.WaitUntil([&](DWORD) { return !ShowsReading(palette); }, std::chrono::seconds(120), "done reading");
    // The tray icon's right button released: the palette opens the tray menu and waits in its loop.
    ::PostMessageW(palette, ostrel::win::WM_TRAY, 0, WM_RBUTTONUP);
    HWND menu = nullptr;
    process.WaitUntil([&](DWORD pid) { return (menu = TopWindowOf(pid, L"#32768", true)) != nullptr; },
                      std::chrono::seconds(10), "showing the tray menu");
    const bool reading = ShowsReading(palette);
    // The menu's one item chosen with the keys its loop takes from the queue: Down selects it,
    // Enter (as the character it makes) chooses it.
    ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    const auto t0 = bench::Clock::now();
    ::PostMessageW(menu, WM_CHAR, L'\r', 0);
    if (::WaitForSingleObject(process.Handle(), 10000) != WAIT_OBJECT_0)
        throw std::runtime_error("Ostrel.exe did not end within 10 s of Exit");
    const double seconds = std::chrono::duration<double>(bench::Clock::now() - t0).count();
    ::DeleteFileW(W(folder + u"Ostrel.ini"));  // the size Exit keeps
    return {seconds, reading};
}

// A tray icon of this process's own. Wine without a desktop keeps tray icons in a window of its
// own that it hides when the last icon goes, and hiding a window waits up to 2 s for a window
// manager that Xvfb does not have: while this icon is there, a program's Exit does not wait for
// that, as on Windows, whose taskbar stays.
class TrayIconHeld {
public:
    TrayIconHeld() : window_(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr))
    {
        data_.cbSize = sizeof(data_);
        data_.hWnd = window_;
        data_.uID = 1;
        data_.uFlags = NIF_ICON | NIF_TIP;
        data_.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
        std::wcscpy(data_.szTip, L"bench_palette");
        if (!window_ || !::Shell_NotifyIconW(NIM_ADD, &data_)) throw std::runtime_error("no tray icon could be added");
        added_ = true;
    }
    ~TrayIconHeld()
    {
        Remove();
        ::DestroyWindow(window_);
    }
    TrayIconHeld(const TrayIconHeld&) = delete;
    TrayIconHeld& operator=(const TrayIconHeld&) = delete;

    // Gives the icon back; the seconds that took.
    double Remove()
    {
        if (!added_) return 0;
        added_ = false;
        return bench::Seconds([&] { ::Shell_NotifyIconW(NIM_DELETE, &data_); });
    }

private:
    HWND window_;
    NOTIFYICONDATAW data_{};
    bool added_ = false;
};

void ExitWhileReading(const Plan& plan, SearchLibrary& library, const std::u16string& ostrelExe)
{
    const std::u16string exe = library.AddOstrel(ostrelExe);
    TrayIconHeld trayIcon;
    int tried = 0, reading = 0;
    const bench::Result r = bench::ComparePaired(
        plan.exitSamples,
        [&] {
            const ExitSample e = ExitOstrel(exe, library.Folder(), false);
            if (e.reading) throw std::runtime_error("Ostrel.exe read the library again");
            return e.seconds;
        },
        [&] {
            const ExitSample e = ExitOstrel(exe, library.Folder(), true);
            ++tried;
            reading += e.reading;
            return e.seconds;
        });
    std::printf(
        "  Exit from the tray menu of Ostrel.exe to its process gone; the reading under way when Exit was\n"
        "  chosen in %d of %d starts\n",
        reading, tried);
    Report("Exit, reading", "Exit, the library read", r);
    const double lastIcon = trayIcon.Remove();
    std::printf("  (this process's tray icon, held meanwhile, was the last one: giving it back took %s)\n",
                bench::FormatTime(lastIcon).c_str());
    const bool underWay = reading == tried;
    Summarise("7. Exit while reading", bench::FormatTime(r.subject), bench::FormatTime(r.baseline), r.ratio,
              underWay ? "<= 1 s" : "<= 1 s (read before)", underWay && r.subject <= 1.0);
}

void WhileReading(const Plan& plan, SearchLibrary& library, const std::u16string& ostrelExe)
{
    std::printf(
        "7. The palette while the library is read for the search (%zu snippets, and one file of %s in a category\n"
        "   not opened): a category click and \"再読込\" to the list painted, and Exit of Ostrel.exe to its process\n"
        "   gone, each with a reading under way and with none; target 100 ms (for Exit 1 s)\n",
        library.Count() + 3, Mb(static_cast<double>(plan.largeBytes)).c_str());
    library.AddCategory(u"00_少し", 3);  // the first category: what a reload shows
    library.AddLargeFile(u"41_大きい", plan.largeBytes);
    ActionsWhileReading(plan, library);
    ExitWhileReading(plan, library, ostrelExe);
    std::printf("\n");
}

// What the regions of a process's memory are, for bench/wine_memory.py to name the mappings it
// reads (Wine's addresses are the same on both sides): a line for each module's image ("module
// BASE END NAME"), each thread's stack reservation ("thread ID BASE END STARTED-IN"), each
// committed block of its own ("private BASE END") and the process heap's first block ("heap BASE
// END"). Addresses in hexadecimal.
std::string Regions(HANDLE process, DWORD pid)
{
    std::string out;
    char line[400];
    const auto moduleAt = [&](const void* address) -> std::string {
        HMODULE module = nullptr;
        MEMORY_BASIC_INFORMATION info{};
        if (::VirtualQueryEx(process, address, &info, sizeof info) == sizeof info)
            module = static_cast<HMODULE>(info.AllocationBase);
        wchar_t name[MAX_PATH]{};
        return module && ::GetModuleBaseNameW(process, module, name, MAX_PATH) ? Utf8(FromW(name)) : "(no module)";
    };
    // The start and end of the reservation that holds address.
    const auto reservation = [&](const void* address) {
        MEMORY_BASIC_INFORMATION info{};
        ::VirtualQueryEx(process, address, &info, sizeof info);
        void* const base = info.AllocationBase;
        const char* end = static_cast<const char*>(base);
        while (::VirtualQueryEx(process, end, &info, sizeof info) == sizeof info && info.AllocationBase == base &&
               info.RegionSize)
            end = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
        return std::pair<void*, const void*>{base, end};
    };

    HMODULE modules[1024];
    DWORD needed = 0;
    if (::EnumProcessModulesEx(process, modules, sizeof modules, &needed, LIST_MODULES_ALL))
        for (DWORD i = 0; i < std::min<DWORD>(needed / sizeof(HMODULE), 1024); ++i) {
            MODULEINFO info{};
            wchar_t name[MAX_PATH]{};
            if (!::GetModuleInformation(process, modules[i], &info, sizeof info) ||
                !::GetModuleBaseNameW(process, modules[i], name, MAX_PATH))
                continue;
            std::snprintf(line, sizeof line, "module %p %p %s\n", info.lpBaseOfDll,
                          static_cast<char*>(info.lpBaseOfDll) + info.SizeOfImage, Utf8(FromW(name)).c_str());
            out += line;
        }

    // The threads' environment blocks, and where each thread started, from ntdll's queries (its
    // basic information starts with the exit status and the block's address).
    using Query = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const auto queryThread =
        reinterpret_cast<Query>(reinterpret_cast<void (*)()>(::GetProcAddress(ntdll, "NtQueryInformationThread")));
    const auto queryProcess =
        reinterpret_cast<Query>(reinterpret_cast<void (*)()>(::GetProcAddress(ntdll, "NtQueryInformationProcess")));
    constexpr int kThreadBasicInformation = 0, kThreadStartAddress = 9, kProcessBasicInformation = 0;
    struct Basics {
        LONG status;
        void* block;  // the thread's TEB, the process's PEB
        ULONG_PTR rest[4];
    };
    ostrel::win::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = snapshot.get() != INVALID_HANDLE_VALUE && ::Thread32First(snapshot.get(), &entry); more;
         more = ::Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID != pid || !queryThread) continue;
        ostrel::win::UniqueHandle thread(::OpenThread(THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID));
        Basics basics{};
        void* start = nullptr;
        NT_TIB tib{};
        if (!thread || queryThread(thread.get(), kThreadBasicInformation, &basics, sizeof basics, nullptr) < 0 ||
            !::ReadProcessMemory(process, basics.block, &tib, sizeof tib, nullptr))
            continue;
        queryThread(thread.get(), kThreadStartAddress, &start, sizeof start, nullptr);
        const auto stack = reservation(static_cast<char*>(tib.StackBase) - 1);
        std::snprintf(line, sizeof line, "thread %lu %p %p %s\n", entry.th32ThreadID, stack.first, stack.second,
                      moduleAt(start).c_str());
        out += line;
    }

    // Every committed block of the process's own, as private bytes count them.
    MEMORY_BASIC_INFORMATION info{};
    for (const char* at = nullptr; ::VirtualQueryEx(process, at, &info, sizeof info) == sizeof info && info.RegionSize;
         at = static_cast<const char*>(info.BaseAddress) + info.RegionSize)
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) {
            std::snprintf(line, sizeof line, "private %p %p\n", info.BaseAddress,
                          static_cast<const char*>(info.BaseAddress) + info.RegionSize);
            out += line;
        }

    // The process heap: the PEB's field after its header, image base and loader data (offset 0x30
    // on x64).
    Basics processBasics{};
    void* heap = nullptr;
    if (queryProcess &&
        queryProcess(process, kProcessBasicInformation, &processBasics, sizeof processBasics, nullptr) >= 0 &&
        ::ReadProcessMemory(process, static_cast<char*>(processBasics.block) + 6 * sizeof(void*), &heap, sizeof heap,
                            nullptr) &&
        heap) {
        const auto block = reservation(heap);
        std::snprintf(line, sizeof line, "heap %p %p\n", block.first, block.second);
        out += line;
    }
    return out;
}

// For the memory of the Wine processes read from Linux (bench/wine_memory.py): Ostrel.exe and the
// minimal program started hidden in one folder beside a small library, each until it is ready
// (Ostrel.exe also until its reading of the library is over); then each one's name, process id,
// private bytes (as figure 5 counts them) and path are written to dir\ready.txt, each followed by
// its regions (Regions), and both are ended once dir\done.txt is there, or after 5 minutes.
int HoldForMemory(const std::u16string& ostrelExe, const std::u16string& minimalExe, const std::u16string& dir)
{
    const StartFolder folder(u"ostrel-bench-memory", ostrelExe, minimalExe);
    ChildProcess minimal(folder.minimal, folder.Root());
    minimal.WaitUntil(MinimalReady, std::chrono::seconds(60), "ready");
    ChildProcess ostrel(folder.ostrel, folder.Root());
    HWND palette = nullptr;
    ostrel.WaitUntil([&](DWORD pid) { return (palette = OstrelPalette(pid, 3)) != nullptr; }, std::chrono::seconds(60),
                     "ready");
    ostrel.WaitUntil([&](DWORD) { return !ShowsReading(palette); }, std::chrono::seconds(60), "done reading");

    std::string ready;
    for (const auto& [name, process, exe] :
         {std::tuple{"Ostrel.exe", &ostrel, &folder.ostrel}, std::tuple{"minimal.exe", &minimal, &folder.minimal}}) {
        char line[64];
        std::snprintf(line, sizeof line, "program %s %lu %zu ", name, static_cast<unsigned long>(process->Id()),
                      PrivateBytes(process->Handle()));
        ready += line + Utf8(*exe) + "\n" + Regions(process->Handle(), process->Id());
    }
    // Written whole under another name first: the reader never sees half of it.
    {
        ostrel::win::UniqueFileHandle file(::CreateFileW(W(dir + u"ready.tmp"), GENERIC_WRITE, 0, nullptr,
                                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (!file || !::WriteFile(file.get(), ready.data(), static_cast<DWORD>(ready.size()), &written, nullptr))
            throw SystemError("WriteFile", dir + u"ready.tmp");
    }
    if (!::MoveFileExW(W(dir + u"ready.tmp"), W(dir + u"ready.txt"), MOVEFILE_REPLACE_EXISTING))
        throw SystemError("MoveFileExW", dir + u"ready.txt");
    const auto t0 = bench::Clock::now();
    while (::GetFileAttributesW(W(dir + u"done.txt")) == INVALID_FILE_ATTRIBUTES) {
        if (bench::Clock::now() - t0 > std::chrono::minutes(5)) throw std::runtime_error("done.txt did not come");
        ::Sleep(10);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Figure 8: Enter on a template with fill-in fields, to the window 「入力」 painted

// The baseline of figures 8 and 9: Pause to the palette painted, then closed untimed.
double PauseSample(Palette& palette)
{
    const double t = bench::Seconds([&] { palette.Pause(); });
    if (!palette.Visible()) throw std::runtime_error("Pause did not show the palette");
    palette.ClickClose();
    return t;
}

// When the fill-in window's loop first had nothing left to handle with the window shown and
// nothing of it left to paint; the window is then cancelled.
bench::Clock::time_point g_fillInShownAt;
bool g_fillInShown = false;

bool NothingToPaint(HWND window)
{
    if (::GetUpdateRect(window, nullptr, FALSE)) return false;
    bool painted = true;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM p) -> BOOL {
            if (!::GetUpdateRect(child, nullptr, FALSE)) return TRUE;
            *reinterpret_cast<bool*>(p) = false;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&painted));
    return painted;
}

void FillInIdle(HWND window)
{
    if (g_fillInShown || !::IsWindowVisible(window) || !NothingToPaint(window)) return;
    g_fillInShownAt = bench::Clock::now();
    g_fillInShown = true;
    ::PostMessageW(window, WM_CLOSE, 0, 0);
}

void FillInShown(const Plan& plan)
{
    std::printf(
        "8. Enter on a template with fill-in fields to the window 「入力」 painted (its loop idle, nothing left to\n"
        "   paint) vs. Pause to the palette painted; target 50 ms\n");
    bench::TempTree tree(bench::TempTree::InTemp(u"bench_fillin"));
    const std::u16string root = tree.Root() + u"Templates\\";
    tree.MakeFolder(root);
    tree.MakeFolder(root + u"1_a\\");
    tree.WriteFile(root + u"1_a\\1.txt", "plain");
    tree.WriteFile(root + u"1_a\\2.txt",
                   "{{input:会社名}}\r\n{{input:宛名=田中}}{{choice:敬称=様|殿|御中}}\r\n{{input:件名}}について");
    tree.WriteFile(tree.Root() + u"Ostrel.ini", "[Insert]\r\nPlaceholders=1\r\n");
    Palette palette({root, ostrel::win::ToW(tree.Root() + u"Ostrel.ini")});
    if (!palette.WaitUntilSearchReady()) throw std::runtime_error("the palette did not read the library");
    struct Hooked {
        ostrel::FillInIdle saved = std::exchange(ostrel::fillInIdle, FillInIdle);
        ~Hooked() { ostrel::fillInIdle = saved; }
    } hooked;
    const bench::Result r = bench::ComparePaired(
        plan.samples, [&] { return PauseSample(palette); },
        [&] {
            palette.Pause();
            ::SendMessageW(palette.List(), LB_SETCURSEL, 1, 0);
            ::SetFocus(palette.List());
            g_fillInShown = false;
            const auto enter = bench::Clock::now();
            ::SendMessageW(palette.List(), WM_KEYDOWN, VK_RETURN, 1);
            if (!g_fillInShown) throw std::runtime_error("Enter did not show the fill-in window");
            const double t = std::chrono::duration<double>(g_fillInShownAt - enter).count();
            Pump();
            palette.ClickClose();
            return t;
        });
    Report("Enter to the fill-in window painted, 4 fields", "Pause to the palette painted", r);
    Summarise("8. Enter to the fill-in window painted", bench::FormatTime(r.subject), bench::FormatTime(r.baseline),
              r.ratio, "<= 50 ms", r.subject <= 0.050);
    std::printf("\n");
}

// ---------------------------------------------------------------------------------------------
// Figure 9: the tray icon's double-click to the settings window painted; the key taken again

// The settings window of this process, once made.
HWND SettingsWindowHwnd()
{
    return ::FindWindowW(ostrel::SettingsWindow::kClassName, nullptr);
}

void SettingsShown(const Plan& plan)
{
    std::printf(
        "9. the tray icon's double-click to the window 「Ostrel の設定」 painted vs. Pause to the palette painted;\n"
        "   target 100 ms. The key field's focus leaving it (its key registered again) vs. a bare\n"
        "   RegisterHotKey and UnregisterHotKey; target 10 ms\n");
    bench::TempTree tree(bench::TempTree::InTemp(u"bench_settings"));
    const std::u16string root = tree.Root() + u"Templates\\";
    tree.MakeFolder(root);
    tree.MakeFolder(root + u"1_a\\");
    tree.WriteFile(root + u"1_a\\1.txt", "plain");
    tree.WriteFile(root + u"1_a\\2.txt", "two");
    Palette palette({root, ostrel::win::ToW(tree.Root() + u"Ostrel.ini")});
    if (!palette.WaitUntilSearchReady()) throw std::runtime_error("the palette did not read the library");
    const auto closeSettings = [] {
        if (HWND w = SettingsWindowHwnd()) ::SendMessageW(w, WM_CLOSE, 0, 0);
        Pump();
    };
    const bench::Result shown = bench::ComparePaired(
        plan.samples, [&] { return PauseSample(palette); },
        [&] {
            const double t = bench::Seconds([&] {
                ::SendMessageW(palette.Hwnd(), ostrel::win::WM_TRAY, 1, WM_LBUTTONDBLCLK);
                Pump();
            });
            HWND window = SettingsWindowHwnd();
            if (!window || !::IsWindowVisible(window)) throw std::runtime_error("the settings window was not shown");
            closeSettings();
            return t;
        });
    Report("double-click to the settings window painted", "Pause to the palette painted", shown);
    Summarise("9. double-click to the settings window", bench::FormatTime(shown.subject),
              bench::FormatTime(shown.baseline), shown.ratio, "<= 100 ms", shown.subject <= 0.100);

    // The window open, the focus going from the key field to the Win box gives the key back to the
    // program (RegisterHotKey) and back to the field lets it go again (UnregisterHotKey): the pair
    // is timed, the field's own drawing of its caret included.
    ::SendMessageW(palette.Hwnd(), ostrel::win::WM_TRAY, 1, WM_LBUTTONDBLCLK);
    Pump();
    HWND window = SettingsWindowHwnd();
    if (!window) throw std::runtime_error("the settings window was not made");
    HWND field = ::GetDlgItem(window, ostrel::IDC_SET_KEY), win = ::GetDlgItem(window, ostrel::IDC_SET_WIN);
    BareWindow bare;
    const bench::Result again = bench::ComparePaired(
        plan.samples,
        [&] {
            return bench::Seconds([&] {
                if (!::RegisterHotKey(bare.Hwnd(), 7, MOD_NOREPEAT, VK_F9))
                    throw std::runtime_error("the bare window's key was not registered");
                ::UnregisterHotKey(bare.Hwnd(), 7);
            });
        },
        [&] {
            return bench::Seconds([&] {
                ::SetFocus(win);
                ::SetFocus(field);
                Pump();
            });
        });
    closeSettings();
    Report("the key field left and entered (key registered, given back)", "RegisterHotKey, UnregisterHotKey", again);
    Summarise("9. the key registered again", bench::FormatTime(again.subject), bench::FormatTime(again.baseline),
              again.ratio, "<= 10 ms", again.subject <= 0.010);
    std::printf("\n");
}

// ---------------------------------------------------------------------------------------------
// Figure 10: the palette with a shared library whose scan never answers (a share gone offline)

// A shared root on the network whose scans wait until the object goes.
class HungShare final : public ostrel::win::LibraryAccess {
public:
    explicit HungShare(std::u16string root) : root_(std::move(root)) {}
    ~HungShare() override { Release(); }
    void Release()
    {
        std::lock_guard<std::mutex> held(lock_);
        released_ = true;
        changed_.notify_all();
    }
    bool OnNetwork(const std::u16string& path) const override { return path.starts_with(root_); }
    std::vector<ostrel::Category> Scan(const std::u16string& root, const ostrel::win::Stopped& stopped) const override
    {
        std::unique_lock<std::mutex> held(lock_);
        changed_.wait(held, [&] { return released_; });
        return LibraryAccess::Scan(root, stopped);
    }

private:
    std::u16string root_;
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    bool released_ = false;
};

void WithHungShare(const Plan& plan)
{
    std::printf(
        "10. With a shared library whose scan never answers: Pause to painted, a click on an own category, and\n"
        "    「再読込」, each vs. the same on a palette without it; target 100 ms each\n");
    bench::TempTree tree(bench::TempTree::InTemp(u"bench_shared"));
    const std::u16string root = tree.Root() + u"Templates\\";
    tree.MakeFolder(root);
    for (const char16_t* name : {u"1_a\\", u"2_b\\"}) {
        tree.MakeFolder(root + name);
        for (int i = 0; i < 20; ++i)
            tree.WriteFile(root + name + ostrel::win::FromW(std::to_wstring(i)) + u".txt", "a snippet of a few words");
    }
    const std::u16string share = tree.Root() + u"share\\";
    tree.WriteFile(tree.Root() + u"Ostrel.ini", "[Library]\r\nShared1=" + Utf8(share) + "\r\n");
    PaletteConfig hungConfig{root, ostrel::win::ToW(tree.Root() + u"Ostrel.ini")};
    const auto hung = std::make_shared<HungShare>(share);
    hungConfig.library = hung;
    Palette plain({root, ostrel::win::ToW(tree.Root() + u"none.ini")});
    Palette withShare(hungConfig);
    if (!plain.WaitUntilSearchReady() || !withShare.WaitUntilSearchReady())
        throw std::runtime_error("the palettes did not read the library");
    // Each sample from the palette shown (hidden for Pause), the action alone timed.
    const auto figure = [&](const char* what, bool shown, const std::function<void(Palette&)>& action) {
        const auto sample = [&](Palette& palette) {
            if (shown) palette.Pause();
            const double t = bench::Seconds([&] { action(palette); });
            palette.ClickClose();
            return t;
        };
        const bench::Result r = bench::ComparePaired(
            plan.samples, [&] { return sample(plain); }, [&] { return sample(withShare); });
        Report(what, "the same without the shared library", r);
        Summarise(std::string("10. ") + what, bench::FormatTime(r.subject), bench::FormatTime(r.baseline), r.ratio,
                  "<= 100 ms", r.subject <= 0.100);
    };
    figure("Pause, a share hung", false, [](Palette& p) { p.Pause(); });
    size_t row = 0;
    figure("own category clicked, a share hung", true, [&](Palette& p) { p.ClickRow(row ^= 1); });
    figure("「再読込」, a share hung", true, [](Palette& p) { p.ClickReload(); });
    hung->Release();
    std::printf("\n");
}

int Run(int argc, char** argv)
{
    const bench::Options options = bench::ParseArgs(argc, argv);
    const Plan plan = MakePlan(options.quick);
    std::u16string ostrelExe = ostrel::win::ExeFolder() + u"..\\src\\Ostrel.exe";
    std::u16string minimalExe = ostrel::win::ExeFolder() + u"bench_minimal.exe";
    std::string only = "123456789a";
    std::u16string holdDir;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--ostrel") == 0) ostrelExe = Path(argv[i + 1]);
        if (std::strcmp(argv[i], "--minimal") == 0) minimalExe = Path(argv[i + 1]);
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
        if (std::strcmp(argv[i], "--hold-for-memory") == 0) holdDir = Path(argv[i + 1]);
    }
    if (!holdDir.empty()) return HoldForMemory(ostrelExe, minimalExe, holdDir);
    auto wanted = [&](char figure) { return only.find(figure) != std::string::npos; };

    std::printf("bench_palette: the snippet list through the real palette window\n");
    std::printf("build: %s, median of %d samples a side (%d process starts a side)%s\n\n", OSTREL_BENCH_BUILD_TYPE,
                plan.samples, plan.startSamples, options.quick ? "; quick smoke run, small library" : "");

    // Pause shows the palette at the pointer: there, it is wholly on the screen.
    ::SetCursorPos(10, 10);

    // Processes first: the palette made in this process would hold Pause.
    if (wanted('2')) StartUp(plan, ostrelExe, minimalExe);

    if (wanted('1') || wanted('3') || wanted('4') || wanted('5')) {
        std::printf("library in a temporary folder: categories of 3, ");
        for (size_t count : plan.counts) std::printf("%zu, ", count);
        std::printf("and 1 (%s) snippets\n\n", Mb(static_cast<double>(plan.hugeBytes)).c_str());
        const Library library(plan);
        Palette palette(library.Config());
        // The figures below are of a palette that has read its library for the search.
        if (!palette.WaitUntilSearchReady()) throw std::runtime_error("the palette did not read the library");
        palette.Pause();
        if (wanted('5')) Memory(plan, palette, library, ostrelExe);
        palette.ClickClose();
        if (wanted('3')) PauseToPainted(plan, palette, library);
        if (wanted('1')) Fills(plan, palette, library);
        if (wanted('4')) HugeSnippet(plan, palette, library);
    }
    if (wanted('6') || wanted('7')) {
        SearchLibrary searchLibrary(options.quick);
        if (wanted('6')) Search(plan, options, searchLibrary);
        if (wanted('7')) WhileReading(plan, searchLibrary, ostrelExe);
    }
    if (wanted('8')) FillInShown(plan);
    if (wanted('9')) SettingsShown(plan);
    if (wanted('a')) WithHungShare(plan);

    std::printf("Summary (%s)\n", options.quick ? "quick smoke run: not figures" : "medians");
    std::printf("  %-44s %12s %18s %8s  %-22s %s\n", "figure", "measured", "baseline", "ratio", "target", "");
    for (const Line& l : g_summary)
        std::printf("  %-44s %12s %18s %8s  %-22s %s\n", l.figure.c_str(), l.measured.c_str(), l.baseline.c_str(),
                    l.ratio.c_str(), l.target.c_str(), l.met ? "met" : "MISSED");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // COM and OLE as the program has them: the palette's clipboard and drag need them.
    const ostrel::win::ScopedOleInit ole;
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES;
    ::InitCommonControlsEx(&icc);
    int rc = 1;
    try {
        rc = Run(argc, argv);
    } catch (const ostrel::Error& e) {
        std::printf("error: %s\n", Utf8(e.text()).c_str());
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
    }
    return rc;
}
