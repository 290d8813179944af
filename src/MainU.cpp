#include "MainU.h"

#include "FrequentRow.h"
#include "core/AsciiCase.h"
#include "core/Dpi.h"
#include "core/OrderPrefix.h"
#include "core/PaneLayout.h"
#include "core/Placement.h"
#include "core/SharedLibrary.h"
#include "core/Texts.h"
#include "platform/Accessibility.h"
#include "platform/App.h"
#include "platform/File.h"
#include "platform/IndexCacheFile.h"
#include "platform/Library.h"
#include "platform/Messages.h"
#include "platform/SettingsRequest.h"
#include "platform/StartChecks.h"

#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

using namespace ostrel::win;
namespace texts = ostrel::texts;

namespace {
constexpr const wchar_t* kClassName = kPaletteWindowClass;
constexpr wchar_t kOwnerClassName[] = L"TF_mainOwner";
constexpr wchar_t kFontFace[] = L"Meiryo UI";

constexpr int kHotkeyId = 1;
constexpr UINT kExitCommand = 100;
// The window menu's 「設定(&O)...」: a system command id, its low four bits clear.
constexpr UINT kSettingsSysCommand = 0x0100;
// The timer that offers the tray icon again while the shell does not take it, and the one a left
// click on the icon waits on before it shows the palette (the search's listing has id 2).
constexpr UINT_PTR kTrayRetryTimer = 1;
constexpr UINT_PTR kTrayClickTimer = 3;
// The timer of the first start's notice that waits for the shared libraries' scans, and how long
// it waits for them at most.
constexpr UINT_PTR kFirstStartNoticeTimer = 4;
constexpr UINT kFirstStartWaitMs = 5000;

constexpr COLORREF kSkyBlue = RGB(166, 202, 240);
// The width of the count beside the search box, at 96 DPI.
constexpr int kFoundLabelWidth = 140;
// A snippet's file named in a notice: its path in the library, shortened past this many characters.
constexpr size_t kSnippetFileShown = 80;
// The snippets the grid's frequent row lists.
constexpr size_t kFrequentShown = 20;
// The program's window classes: the palette, its tool bar, the hidden owner and the splitter.
void RegisterWindowClasses()
{
    static const bool registered = [] {
        HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), L"MAINICON");
        RegisterWindowClass({.name = kClassName, .icon = icon, .background = COLOR_BTNFACE + 1});
        RegisterWindowClass(ToolBar::kWindowClass);
        RegisterWindowClass({.name = kOwnerClassName, .proc = ::DefWindowProcW});
        RegisterWindowClass(Splitter::kWindowClass);
        return true;
    }();
    (void)registered;
}

}  // namespace

std::u16string GetTemplatesDir()
{
    return ExeFolder() + texts::kTemplatesFolder;
}

PaletteConfig PaletteConfig::BesideExe()
{
    PaletteConfig config;
    config.templateRoot = GetTemplatesDir();
    config.settingsPath = SettingsPath();
    config.userFolder = UserFolder();
    config.runKey = W(texts::kRunKey);
    config.exePath = ToW(ExePath());
    return config;
}

TF_main::TF_main(PaletteConfig config) : config_(std::move(config)) {}

TF_main::~TF_main()
{
    // The settings window first: it gives the program its key back as it goes.
    settingsWindow_.reset();
    FormDestroy();
    TrayIcon1.reset();
    if (Hwnd()) DestroyWnd();
    if (owner_) ::DestroyWindow(owner_);
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

void TF_main::FormCreate()
{
    // OLE for the clipboard and the drag; already up on this thread, which does no harm.
    ole_.emplace();

    // A settings file that exists but cannot be read is reported, and the palette comes up with
    // the defaults rather than half made.
    Guarded([&] {
        settings_ = ReadSettings(config_.settingsPath);
        storedSize_ = settings_.size;
        inserter_.Configure(settings_);
    });

    // A folder where no file can be made keeps neither new snippets nor the settings: said once,
    // after the hotkey's notice; the palette works with what it can read.
    const std::wstring& settingsPath = config_.settingsPath;
    folderWritable_ = FolderWritable(FromW(settingsPath.substr(0, settingsPath.rfind(L'\\') + 1)));
    if (folderWritable_) ForceDirectories(TemplateRoot());
    FBunruiFolders = std::make_unique<std::unordered_map<std::u16string, std::u16string>>();

    // The window is made, hidden, before the library is loaded: its controls hold the grid's
    // rows and the snippet list's items. Making it registers the hotkey.
    HandleNeeded();
    NotifyStart();
    usage_.Load();
    search_.RankBy(&usage_);
    Guarded([&] { ReloadAll(); });
    // The search's reading of the whole library, once the palette is ready.
    search_.StartReading();
}

void TF_main::FormDestroy()
{
    search_.Detach();
    inserter_.StopKeeping();
    ole_.reset();
    DBG_bunrui.Show(nullptr);
    FBunruiMT.reset();
    FBunruiFolders.reset();
}

void TF_main::HandleNeeded()
{
    if (!Hwnd()) CreateWnd();
}

void TF_main::CreateWnd()
{
    RegisterWindowClasses();

    // Until the first close the palette stands for the program on the taskbar; afterwards it
    // is owned by a hidden window, which keeps it off the taskbar.
    HWND owner = showInTaskBar_ ? nullptr : owner_;
    if (!Create(WS_EX_TOPMOST | WS_EX_CONTROLPARENT, kClassName, W(texts::kAppName), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                CW_USEDEFAULT, storedSize_.width, storedSize_.height, owner, nullptr))
        throw ostrel::Error(texts::kCannotCreateWindow);

    // The size is kept in 96-DPI units (what a monitor at 100 % shows): made at the DPI of the
    // monitor the window is on, so that it looks the same at any scaling.
    if (Dpi() != 96)
        ::SetWindowPos(Hwnd(), nullptr, 0, 0, ostrel::ScaleDpi(storedSize_.width, Dpi()),
                       ostrel::ScaleDpi(storedSize_.height, Dpi()), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The hotkey of the settings, or Pause in its place; what happened is told with one notice.
    // When no key works, the tray icon's click shows the palette.
    hotkey_ = RegisterSettingsHotkey(Hwnd(), kHotkeyId, settings_.hotkey, settings_.hotkeySetting);
    hotkeyInUse_.reset();
    if (hotkey_.outcome.keyRegistered) hotkeyInUse_ = settings_.hotkeySetting.key;
    if (hotkey_.outcome.pauseRegistered) hotkeyInUse_ = ostrel::Hotkey{};
    if (!hotkey_.notice.empty()) NotifyHotkey(hotkey_.notice);
    // A second start with /settings asks for the settings window with this message; let through
    // from a program of lower integrity (a shortcut's) to one run as administrator.
    openSettingsMessage_ = OpenSettingsMessage();
    if (openSettingsMessage_ && !AllowOpenSettingsMessage(Hwnd()))
        ReportUnseen(L"letting the settings request through", ::GetLastError());
}

// A notice for the user: a warning balloon from the tray icon, also written to the debugger output.
// clicked runs when the user clicks the balloon, shown once the shell has it.
void TF_main::Notify(const std::u16string& title, const std::u16string& text, std::function<void()> clicked,
                     std::function<void()> shown)
{
    ::OutputDebugStringW(ToW(u"Ostrel: " + text).c_str());
    if (TrayIcon1) TrayIcon1->ShowNotice(ToW(title), ToW(text), std::move(clicked), std::move(shown));
}

// A notice about the hotkey: its click opens the settings window, where another key is chosen.
void TF_main::NotifyHotkey(const std::u16string& notice)
{
    Notify(texts::kHotkeyNoticeTitle, notice, [this] { OpenSettings(); });
}

// The notices of the start after the hotkey's, one after another: the folder that cannot be
// written, the [Paste] lines that cannot be used, and the first start's for this Windows user,
// whose mark is written once the shell shows it (where no key works there is none to name: the
// hotkey's notice said what to do, and the first start is told at a later one).
void TF_main::NotifyStart()
{
    if (!folderWritable_) Notify(texts::kFolderNotWritableTitle, texts::kFolderNotWritable);
    const std::u16string pasteNotice = ostrel::PasteRulesNotice(inserter_.Rules());
    if (!pasteNotice.empty()) Notify(texts::kPasteRulesNoticeTitle, pasteNotice);
    // The shared libraries are scanned in the background: their notice comes when the scans are
    // over (RootScanned), and the first start's after it, unless they take longer than a while.
    if (!settings_.sharedFolders.empty() && ::SetTimer(Hwnd(), kFirstStartNoticeTimer, kFirstStartWaitMs, nullptr)) {
        firstStartHeld_ = true;
        return;
    }
    NotifyFirstStart();
}

void TF_main::NotifyFirstStart()
{
    ::KillTimer(Hwnd(), kFirstStartNoticeTimer);
    firstStartHeld_ = false;
    if (hotkeyInUse_ && !config_.userFolder.empty() && FirstStartPending(config_.userFolder))
        Notify(
            texts::kFirstStartTitle, texts::FirstStartNotice(ostrel::HotkeyName(*hotkeyInUse_)),
            [this] { OpenSettings(); }, [folder = config_.userFolder] { MarkFirstStart(folder); });
}

// The shared libraries that could not be read at the last start or reload, in one notice.
void TF_main::NotifyShared()
{
    sharedNoticeDue_ = false;
    const std::u16string notice = ostrel::SharedFailureNotice(loader_.Failures());
    if (!notice.empty()) Notify(texts::kSharedNoticeTitle, notice);
}

void TF_main::DestroyWnd()
{
    // Only a registration that succeeded is taken back: the id may be another window's.
    hotkey_ = {};
    if (E_search.Hwnd()) accessibleNamer(E_search.Hwnd(), nullptr);
    Destroy();
}

void TF_main::MakeChildren()
{
    gridWidth96_ = ostrel::kGridWidth96;

    // Tab order: the grid, the list, then the tool bar.
    if (!DBG_bunrui.Create(Hwnd(), IDC_DBG_bunrui, Dpi(),
                           {.rowChanged = [this](size_t row) { GridRowChanged(row); },
                            .cellClicked = [this] { DBG_bunruiCellClick(); },
                            .typed = [this](wchar_t ch) { FocusSearch(ch); }}))
        ReportUnseen(L"making the category grid", ::GetLastError());
    if (!LB_text.Create(Hwnd(), IDC_LB_text, Dpi(),
                        {.mouseDown = [this](bool left, int x, int y) { LB_textMouseDown(left, x, y); },
                         .mouseMove = [this](int x, int y) { LB_textMouseMove(x, y); },
                         .mouseUp = [this] { LB_textMouseUp(); },
                         .dragStarted = [this](const std::u16string& text) { LB_textStartDrag(text); },
                         .enter = [this] { KeyPressed(ostrel::PaletteKey::Enter); },
                         .typed = [this](wchar_t ch) { FocusSearch(ch); },
                         .contextMenu = [this](int item, POINT at) { LB_textContextPopup(item, at); }}))
        ReportUnseen(L"making the snippet list", ::GetLastError());

    if (!Splitter1.Create(Hwnd(), IDC_Splitter1, kSkyBlue)) ReportUnseen(L"making the splitter", ::GetLastError());

    // The buttons' places at 96 DPI.
    Panel1 = toolBar_.Create(Hwnd(), IDC_Panel1,
                             {{IDC_B_add, W(texts::kReload), {9, 9, 88, 31}},
                              {IDC_B_del, W(texts::kOpenFolder), {127, 9, 88, 31}},
                              {IDC_B_close, W(texts::kClose), {244, 9, 72, 31}}},
                             Dpi());
    if (!Panel1) ReportUnseen(L"making the tool bar", ::GetLastError());
    B_add = toolBar_.ButtonHwnd(IDC_B_add);
    B_del = toolBar_.ButtonHwnd(IDC_B_del);
    B_close = toolBar_.ButtonHwnd(IDC_B_close);
    // The search box takes the rest of the tool bar's row, the count of what it found at its end.
    E_search.Create(Panel1, IDC_E_search, IDC_L_found, W(texts::kSearchCue),
                    {.changed = [this] { search_.Typed(); },
                     .toResults = [this] { SearchToResults(); },
                     .escape = [this] { KeyPressed(ostrel::PaletteKey::Escape); }});
    if (!E_search.Hwnd()) ReportUnseen(L"making the search box", ::GetLastError());
    toolBar_.SetRest(E_search.Hwnd(), E_search.LabelHwnd(), kFoundLabelWidth);
    // No static text before the box names it: screen readers would say only "edit".
    accessibleNamer(E_search.Hwnd(), W(texts::kSearchCue));
    // The search's caches of libraries no longer read (or not for a month) go; then its reading.
    std::vector<std::u16string> roots{TemplateRoot()};
    roots.insert(roots.end(), settings_.sharedFolders.begin(), settings_.sharedFolders.end());
    RemoveStaleIndexCaches(config_.userFolder, roots);
    search_.Attach(Hwnd(), TemplateRoot(), config_.userFolder);
    search_.SetSharedRoots(settings_.sharedFolders);
    loader_.Attach(Hwnd());

    // The window menu (the title bar's icon, Alt+Space) ends with the settings, after a separator.
    if (HMENU system = ::GetSystemMenu(Hwnd(), FALSE);
        !system || !::AppendMenuW(system, MF_SEPARATOR, 0, nullptr) ||
        !::AppendMenuW(system, MF_STRING, kSettingsSysCommand, W(texts::kSettingsMenuItem)))
        ReportUnseen(L"adding the settings to the window menu", ::GetLastError());

    PopM.reset(::CreatePopupMenu());
    if (!PopM || !::AppendMenuW(PopM.get(), MF_STRING, kExitCommand, W(texts::kExit)))
        ReportUnseen(L"making the tray icon's menu", ::GetLastError());
    TrayIcon1 =
        std::make_unique<TrayIcon>(Hwnd(), WM_TRAY, kTrayRetryTimer, L"MAINICON", W(texts::kAppName), config_.notify);

    MakeFonts();
    Layout();
}

void TF_main::MakeFonts()
{
    // The controls get the new fonts before the old ones are deleted.
    UniqueFont controlFont = MakeFont(kFontFace, -15, Dpi());
    UniqueFont closeButtonFont = MakeFont(kFontFace, -16, Dpi());
    auto set = [](HWND w, const UniqueFont& f) {
        if (w) ::SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(f.get()), TRUE);
    };
    set(DBG_bunrui.Hwnd(), controlFont);
    LB_text.SetFont(controlFont.get());
    set(B_add, controlFont);
    set(B_del, controlFont);
    set(B_close, closeButtonFont);
    UniqueFont captionFont = MakeFont(kFontFace, -12, Dpi());
    LB_text.SetCaptionFont(captionFont.get());
    E_search.SetFont(controlFont.get());
    controlFont_ = std::move(controlFont);
    closeButtonFont_ = std::move(closeButtonFont);
    captionFont_ = std::move(captionFont);
}

void TF_main::Layout()
{
    if (!Hwnd() || !Panel1) return;
    RECT rc;
    ::GetClientRect(Hwnd(), &rc);
    const ostrel::Panes panes = ostrel::LayOutPanes(rc.right, rc.bottom, ostrel::ScaleDpi(gridWidth96_, Dpi()), Dpi());
    const auto place = [](HDWP dwp, HWND w, const ostrel::PaneBox& b) {
        return ::DeferWindowPos(dwp, w, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    HDWP dwp = ::BeginDeferWindowPos(4);
    dwp = place(dwp, Panel1, panes.toolBar);
    dwp = place(dwp, DBG_bunrui.Hwnd(), panes.grid);
    dwp = place(dwp, Splitter1.Hwnd(), panes.splitter);
    dwp = place(dwp, LB_text.Hwnd(), panes.list);
    ::EndDeferWindowPos(dwp);
    toolBar_.PlaceRest();
    DBG_bunrui.FitNameColumn();
}

// The window has moved to a monitor of another DPI (Dpi() is the new one): sizes, fonts and the
// window's rectangle follow; the list view measures its items again with the new font.
void TF_main::DpiChanged(const RECT& suggested)
{
    DBG_bunrui.SetDpi(Dpi());
    LB_text.SetDpi(Dpi());
    MakeFonts();
    toolBar_.SetDpi(Dpi());
    ::SetWindowPos(Hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
    // The list's new size has measured its items in the new font; at the same size, this does.
    LB_text.FitItemsToWidth();
}

// ---------------------------------------------------------------------------------------------
// Hotkey and showing

void TF_main::WMHotKey(WPARAM id)
{
    if (id != kHotkeyId) return;
    // While the settings window is open, the key brings it to the front instead of the palette.
    if (settingsWindow_ && settingsWindow_->IsOpen()) {
        settingsWindow_->BringToFront();
        return;
    }
    inserter_.HotkeyPressed();
    RefreshFrequentRow();
    // While the fill-in fields are asked for, the palette stays behind them: they come to the front.
    if (fillIn_.Asking()) {
        fillIn_.BringToFront();
        return;
    }
    search_.Shown();
    ShowAtCursor();
}

void TF_main::ShowFromTray()
{
    RefreshFrequentRow();
    inserter_.Forget();
    search_.Shown();
    ShowAtCursor();
}

void TF_main::ShowAtCursor()
{
    // A minimised palette (Win+D, Win+M, its minimise box) has no taskbar button after the first
    // close: Pause is the way back, so it is restored before it moves.
    if (::IsIconic(Hwnd())) ::ShowWindow(Hwnd(), SW_RESTORE);
    MoveToCursor();
    ::ShowWindow(Hwnd(), SW_SHOW);
    // Started from a shortcut set to "minimised", the process's first show takes that state
    // whatever it asks for: the palette comes up restored all the same.
    if (::IsIconic(Hwnd())) {
        ::ShowWindow(Hwnd(), SW_RESTORE);
        MoveToCursor();
    }
    ::SetWindowPos(Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(Hwnd());
}

// The top-left corner to the cursor where the palette fits there in the work area of the
// cursor's monitor, otherwise moved just enough to lie inside it; the size stays. Moving onto a
// monitor of another DPI changes the size: the place is then found again for the new size.
void TF_main::MoveToCursor()
{
    POINT pt{};
    ::GetCursorPos(&pt);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!::GetMonitorInfoW(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &monitor)) {
        ::SetWindowPos(Hwnd(), nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const RECT& work = monitor.rcWork;
    for (int round = 0; round < 2; ++round) {
        RECT rc{};
        ::GetWindowRect(Hwnd(), &rc);
        const ostrel::Point at = ostrel::PlacePalette({pt.x, pt.y}, {rc.right - rc.left, rc.bottom - rc.top},
                                                      {work.left, work.top, work.right, work.bottom});
        ::SetWindowPos(Hwnd(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT moved{};
        ::GetWindowRect(Hwnd(), &moved);
        if (moved.right - moved.left == rc.right - rc.left && moved.bottom - moved.top == rc.bottom - rc.top) break;
    }
}

// ---------------------------------------------------------------------------------------------
// Keyboard: Enter loads the grid's current category, then inserts the list's selected snippet
// into the window the user was typing in; Escape goes back there.

void TF_main::KeyPressed(ostrel::PaletteKey key)
{
    const HWND focus = ::GetFocus();
    const auto where = focus == DBG_bunrui.Hwnd() ? ostrel::PaletteFocus::Grid
                       : focus == LB_text.Hwnd()  ? ostrel::PaletteFocus::List
                                                  : ostrel::PaletteFocus::Other;
    switch (ostrel::PaletteKeyAction(where, key)) {
        case ostrel::KeyAction::None:
            break;
        case ostrel::KeyAction::LoadCategoryThenList:
            DBG_bunruiCellClick();
            ::SetFocus(LB_text.Hwnd());
            if (LB_text.Count() > 0) LB_text.Select(0);
            break;
        case ostrel::KeyAction::InsertSelected:
            InsertSelectedSnippet();
            break;
        case ostrel::KeyAction::HideAndGiveBack:
            // The window goes to the front before the palette hides: hiding the active window
            // first would activate whatever lies below it in between.
            inserter_.GiveForegroundBack();
            B_closeClick();
            break;
    }
}

void TF_main::InsertSelectedSnippet()
{
    const auto selected = LB_text.ItemText(LB_text.Selected());
    const std::u16string path = LB_text.ItemFilePath(LB_text.Selected());
    std::optional<std::u16string> snippet;  // a copy: the list may change while the fields are asked for
    if (selected) snippet.emplace(*selected);
    // A template with fill-in fields asks for them first, in a window at the palette's place in
    // front of it; the palette waits behind, disabled. A cancel leaves everything as it was: the
    // palette active again, the snippet selected, the clipboard and the target untouched.
    ostrel::FieldValues values;
    if (snippet) {
        const std::vector<ostrel::Field> fields = inserter_.FieldsOf(*snippet);
        if (!fields.empty()) {
            RECT rc{};
            ::GetWindowRect(Hwnd(), &rc);
            std::optional<ostrel::FieldValues> filled = fillIn_.Ask(Hwnd(), {rc.left, rc.top}, fields);
            if (!filled) return;
            values = std::move(*filled);
        }
    }
    const std::u16string notice = inserter_.InsertWithKeys(
        snippet, [this] { B_closeClick(); }, values);
    if (inserter_.Delivered()) CountUse(path);
    if (!notice.empty()) Notify(texts::kInsertNoticeTitle, notice);
}

// ---------------------------------------------------------------------------------------------
// Closing and exiting

void TF_main::Close()
{
    bool CanClose = true;
    FormCloseQuery(CanClose);
    if (!CanClose) return;
    // A settings window still open is cancelled: its choice was not confirmed.
    if (settingsWindow_) settingsWindow_->Cancel();
    // A size that cannot be written is reported, and the program ends all the same: Exit must
    // always end it. The file stays as it was. In a folder that cannot be written (told at the
    // start) it goes to the debugger output.
    if (folderWritable_)
        Guarded([&] { FormClose(); });
    else
        Quietly(L"writing the size at Exit", [&] { FormClose(); });
    // The clipboard's keeper is finished before the message loop ends (the process may end
    // without its destructors, should the library's reading not stop in time): a snippet still
    // offered is put on the clipboard for real, and a copy still kept is wiped.
    inserter_.StopKeeping();
    usage_.Flush();
    // The tray icon and the hotkey are given back at once: a new start while this process ends
    // finds its key free.
    TrayIcon1.reset();
    hotkey_ = {};
    ::PostQuitMessage(0);
}

void TF_main::FormCloseQuery(bool& CanClose)
{
    if (FExitApp) {
        CanClose = true;
        return;
    }
    CanClose = false;
    Hide();
    SetShowInTaskBar(false);
}

void TF_main::FormClose()
{
    const WindowSize size = SizeToKeep();
    WriteSize(config_.settingsPath, size.width, size.height);
    storedSize_ = size;
}

// At the end of the session the size is written only when it is not what the file holds (as read
// at start-up or last written): a file that nothing changed stays as it is, byte for byte, and a
// size the user typed into it meanwhile is not overwritten by a palette that was never resized.
void TF_main::SessionEnding()
{
    const WindowSize size = SizeToKeep();
    if (size.width == storedSize_.width && size.height == storedSize_.height) return;
    FormClose();
}

WindowSize TF_main::SizeToKeep() const
{
    // Minimised or maximised, the size to keep is the normal one the palette returns to, not
    // the minimised bar's or the screen's.
    RECT rc;
    if (::IsIconic(Hwnd()) || ::IsZoomed(Hwnd())) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        ::GetWindowPlacement(Hwnd(), &wp);
        rc = wp.rcNormalPosition;
    } else {
        ::GetWindowRect(Hwnd(), &rc);
    }
    // In 96-DPI units, from the DPI of the monitor the palette is on now: it comes back at the
    // size the user left it, on whatever monitor it is made next time.
    return {ostrel::ScaleDpi(rc.right - rc.left, 96, Dpi()), ostrel::ScaleDpi(rc.bottom - rc.top, 96, Dpi())};
}

void TF_main::Hide()
{
    // Fields asked for while the palette is closed (the session ending, a close from outside) are
    // cancelled.
    fillIn_.Cancel();
    ::ShowWindow(Hwnd(), SW_HIDE);
    search_.Hidden();
}

void TF_main::SetShowInTaskBar(bool show)
{
    if (show == showInTaskBar_) return;
    showInTaskBar_ = show;
    if (!show && !owner_) {
        owner_ = ::CreateWindowExW(0, kOwnerClassName, W(texts::kAppName), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
        if (!owner_) ReportUnseen(L"making the palette's hidden owner", ::GetLastError());
    }
    // The owner decides whether a top-level window gets a taskbar button; changing it keeps the
    // window, its contents and its hotkey registration as they are.
    ::SetWindowLongPtrW(Hwnd(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(show ? nullptr : owner_));
}

void TF_main::B_closeClick()
{
    Hide();
    SetShowInTaskBar(false);
}

void TF_main::e1Click()
{
    FExitApp = true;
    Close();
}

// The right button's release opens the menu; a double-click opens the settings window. The left
// button's release shows the palette only when no hotkey works, with no window to paste into (the
// taskbar is none), once the double-click time is over without a second click: a double-click
// opens the settings window alone.
void TF_main::TrayClicked(UINT mouseMessage)
{
    if (mouseMessage == WM_RBUTTONUP && TrayIcon1 && TrayIcon1->TrackMenu(PopM.get()) == kExitCommand) e1Click();
    if (mouseMessage == WM_LBUTTONDBLCLK) {
        if (trayClickWaiting_) ::KillTimer(Hwnd(), kTrayClickTimer);
        trayClickWaiting_ = false;
        trayDoubleClicked_ = true;
        OpenSettings();
    }
    if (mouseMessage == WM_LBUTTONUP) {
        if (std::exchange(trayDoubleClicked_, false) || hotkeyInUse_) return;
        trayClickWaiting_ = ::SetTimer(Hwnd(), kTrayClickTimer, ::GetDoubleClickTime(), nullptr) != 0;
        if (!trayClickWaiting_) ShowFromTray();
    }
}

void TF_main::TrayClickWaited()
{
    ::KillTimer(Hwnd(), kTrayClickTimer);
    if (!std::exchange(trayClickWaiting_, false)) return;
    if (settingsWindow_ && settingsWindow_->IsOpen())
        settingsWindow_->BringToFront();
    else
        ShowFromTray();
}

// ---------------------------------------------------------------------------------------------
// The settings window

void TF_main::OpenSettings()
{
    if (!settingsWindow_)
        settingsWindow_ = std::make_unique<ostrel::SettingsWindow>(
            static_cast<ostrel::SettingsHost&>(*this),
            ostrel::SettingsPlace{config_.settingsPath, config_.exePath, config_.runKey});
    if (::IsWindowVisible(Hwnd())) B_closeClick();
    settingsWindow_->Open(ostrel::win::ChoiceOf(settings_));
}

void TF_main::SuspendHotkey()
{
    hotkey_.registration.Reset();
    hotkeySuspended_ = true;
}

// The key in use taken again; one another program took meanwhile is told as at the start.
void TF_main::ResumeHotkey()
{
    if (!std::exchange(hotkeySuspended_, false) || !hotkeyInUse_) return;
    HotkeyRegistration registration(Hwnd(), kHotkeyId, *hotkeyInUse_);
    if (registration.Registered()) {
        hotkey_.registration = std::move(registration);
        return;
    }
    NotifyHotkeyLost(*hotkeyInUse_);
    hotkeyInUse_.reset();
}

// The key in use was lost to another program: no key works now, the tray icon's click shows the
// palette.
void TF_main::NotifyHotkeyLost(const ostrel::Hotkey& key)
{
    NotifyHotkey(texts::HotkeyTaken(ostrel::HotkeyName(key), (key.modifiers & ostrel::kModWin) != 0) +
                 texts::kHotkeyTrayInstead + texts::kHotkeyOpenSettings);
}

bool TF_main::UseHotkey(std::optional<ostrel::Hotkey> key)
{
    if (hotkeySuspended_) ResumeHotkey();
    if (key == hotkeyInUse_) return true;
    const std::optional<ostrel::Hotkey> previous = hotkeyInUse_;
    hotkey_.registration.Reset();
    hotkeyInUse_.reset();
    const auto take = [&](const ostrel::Hotkey& k) {
        HotkeyRegistration registration(Hwnd(), kHotkeyId, k);
        if (!registration.Registered()) return false;
        hotkey_.registration = std::move(registration);
        hotkeyInUse_ = k;
        return true;
    };
    if (!key || take(*key)) return true;
    // The old key back; should another program have taken it meanwhile, the notice of the start
    // says that no key works now.
    if (previous && !take(*previous)) NotifyHotkeyLost(*previous);
    return false;
}

// The choice as the file holds it now: the options from the next insert, the key's value for the
// next time the window opens.
void TF_main::SettingsSaved(const ostrel::SettingsChoice& chosen)
{
    settings_.hotkey = chosen.hotkey;
    settings_.hotkeySetting = ostrel::ParseHotkey(chosen.hotkey);
    settings_.placeholders = chosen.placeholders;
    settings_.restoreClipboard = chosen.restoreClipboard;
    settings_.clipboardHistory = chosen.clipboardHistory;
    inserter_.Configure(settings_);
    // Other shared folders, or the frequent row switched: the grid and the search read again, as
    // 「再読込」 reads them.
    const bool libraryChanged = chosen.shared != settings_.sharedFolders || chosen.frequent != settings_.frequent;
    if (chosen.shared != settings_.sharedFolders) search_.SetSharedRoots(chosen.shared);
    settings_.frequent = chosen.frequent;
    settings_.sharedFolders = chosen.shared;
    if (libraryChanged) B_addClick();
}

// The frequent row goes with what it listed at the next show (RefreshFrequentRow).
void TF_main::ClearUsage()
{
    usage_.Clear();
}

// ---------------------------------------------------------------------------------------------
// Category pane and library

void TF_main::B_addClick()
{
    // The search's reading starts after the reload's own, which it would otherwise slow down (its
    // thread's background mode is a hint, not a rule).
    search_.RequestReading();
    ReloadAll();
}

void TF_main::B_delClick()
{
    const std::u16string& root = TemplateRoot();
    ForceDirectories(root);
    // Nothing is told to the user here; a failure goes to the debugger output.
    if (!ShellOpen(nullptr, root, L"open")) ReportUnseen(L"opening the template folder", ::GetLastError());
}

void TF_main::DBG_bunruiCellClick()
{
    if (!FBunruiMT || FBunruiMT->IsEmpty()) return;
    ShowCurrentCategory();
}

void TF_main::LoadBunruiList()
{
    // The template root on this computer is scanned here; one on the network and every shared
    // library in the background, their categories added to the grid as each scan comes.
    loader_.Scan(TemplateRoot(), settings_.sharedFolders);
    sharedNoticeDue_ = !settings_.sharedFolders.empty();
    ShowCategories(false);
}

// The grid shows the categories known now; keepCurrent: the row current before stays current
// (a scan came), else the first is.
void TF_main::ShowCategories(bool keepCurrent)
{
    const std::u16string current = keepCurrent && FBunruiMT ? FBunruiMT->CurrentFolder() : std::u16string();
    const bool frequentCurrent = keepCurrent && FBunruiMT && !FBunruiMT->IsEmpty() && current.empty();
    FBunruiFolders->clear();
    std::vector<ostrel::Category> categories = loader_.Categories();

    // The old table goes before the new one is filled; neither the field nor the grid ever refers
    // to a freed table.
    DBG_bunrui.Show(nullptr);
    FBunruiMT.reset();
    auto table = std::make_unique<ostrel::CategoryTable>();
    // The row of the snippets used most, once something has been used, apart from the folders'
    // rows: its folder is empty, which no folder's is.
    const bool frequent = settings_.frequent && !FrequentPaths().empty();
    if (frequent) table->Append(texts::kFrequentRow, u"");
    for (const auto& c : categories) {
        table->Append(c.displayName, c.folderPath);
        (*FBunruiFolders)[c.displayName] = c.folderPath;
    }
    // The first folder's row is current at start-up and at 「再読込」, the frequent row above it.
    table->First();
    if (frequent && table->Count() > 1) table->MoveTo(1);
    if (frequent && frequentCurrent) table->MoveTo(0);
    for (size_t row = 0; !current.empty() && row < table->Count(); ++row)
        if (table->Folder(row) == current && table->MoveTo(row)) break;
    FBunruiMT = std::move(table);
    DBG_bunrui.Show(FBunruiMT.get());
}

void TF_main::ReloadAll()
{
    LoadBunruiList();
    if (FBunruiMT && !FBunruiMT->IsEmpty()) {
        ShowCurrentCategory();
    } else {
        Bunrui_str.clear();
        loader_.DropRead();
        LB_text.Clear();
        FSnippets.Clear();
        LB_text.KeepHeights(FSnippets);
        search_.CategoryListed();
        // A template root on the network has its categories still to come.
        LB_text.SetEmptyText(loader_.OwnPending() ? texts::kListReading : u"");
    }
}

// A root's scan came: the grid shows its categories, the current row staying current; the first
// category is shown when the grid had none and the list shows nothing else. Once every shared
// library's scan is over, those that could not be read are told, and then the first start's notice.
void TF_main::RootScanned(WPARAM number, LPARAM root)
{
    if (!loader_.ScanArrived(number, root)) return;
    const bool hadNone = !FBunruiMT || FBunruiMT->IsEmpty();
    ShowCategories(true);
    if (!loader_.OwnPending() && !loader_.ReadPending()) LB_text.SetEmptyText(u"");
    if (sharedNoticeDue_ && !loader_.SharedPending()) {
        NotifyShared();
        if (firstStartHeld_) NotifyFirstStart();
    }
    if (hadNone && !FBunruiMT->IsEmpty() && E_search.Text().empty()) ShowCurrentCategory();
}

void TF_main::ShowCurrentCategory()
{
    Bunrui_str = FBunruiMT->CurrentName();
    if (FBunruiMT->CurrentFolder().empty()) {
        ShowFrequent();
        return;
    }
    // Each row keeps the folder it was made from: two folders can share a display name, and a
    // long name is cut in the grid, so a look-up by the shown name could miss or mislead.
    LoadTextList(FBunruiMT->CurrentFolder());
}

void TF_main::LoadTextList(const std::u16string& Folder)
{
    // A category put in the list ends a search on show.
    search_.CategoryListed();
    // A folder on the network is read in the background: the list is empty and says so until its
    // snippets come (CategoryRead); a click elsewhere meanwhile drops them.
    if (loader_.ReadsLater(Folder)) {
        ListSnippets(
            Folder, [](const auto&, const auto&) {}, true);
        LB_text.SetEmptyText(texts::kListReading);
        if (!loader_.StartRead(Folder)) {
            LB_text.SetEmptyText(u"");
            throw ostrel::Error(texts::kUnexpected);
        }
        return;
    }
    loader_.DropRead();
    LB_text.SetEmptyText(u"");
    ListSnippets(
        Folder, [&](const auto& add, const auto& found) { ReadSnippets(Folder, add, found); }, true);
}

// The category's snippets as read: into the model, and into the list when it shows the category
// (not a search's results). The heights of its snippets are kept, for when the box empties again
// after a search.
void TF_main::ListSnippets(const std::u16string& folder, const SnippetReading& read, bool intoList)
{
    LB_text.KeepHeights(FSnippets);
    // The fill empties the list before the model it shows is cleared, and the list is neither
    // painted nor its scroll bar recomputed until the fill is over; then once, on every way out:
    // the snippets read before a failing file are on show before its message box comes up.
    std::optional<ostrel::win::SnippetListView::Fill> fill;
    if (intoList) fill.emplace(LB_text, FSnippets);
    FSnippets.Clear();
    FSnippets.SetFolder(folder);
    read(
        [&](std::u16string&& text, const std::u16string& name) {
            FSnippets.Add(std::move(text), name);
            if (!fill) return;
            try {
                fill->Add(FSnippets.Size() - 1);
            } catch (...) {
                FSnippets.RemoveLast();
                throw;
            }
        },
        [&](size_t count) {
            FSnippets.Reserve(count);
            if (fill) fill->Reserve(count);
        });
}

// The frequent row's snippets, each from its file as it is now, under its category's name.
void TF_main::ShowFrequent()
{
    search_.CategoryListed();
    loader_.DropRead();
    LB_text.SetEmptyText(u"");
    LB_text.KeepHeights(FSnippets);
    ostrel::win::SnippetListView::Fill fill(LB_text, FSnippets);
    ostrel::LoadFrequent(FSnippets, FrequentPaths(),
                         [this](const std::u16string& folder) { return CaptionOf(folder); });
    fill.Reserve(FSnippets.Size());
    for (size_t i = 0; i < FSnippets.Size(); ++i) fill.Add(i);
}

// The name the grid shows for a category folder; a folder without a row (gone since) by its own
// name without its order prefix.
std::u16string TF_main::CaptionOf(const std::u16string& folder) const
{
    if (FBunruiMT)
        for (size_t row = 0; row < FBunruiMT->Count(); ++row)
            if (ostrel::EqualsIgnoringAsciiCase(FBunruiMT->Folder(row), folder)) return FBunruiMT->Name(row);
    std::u16string_view name = folder;
    if (name.ends_with(u'\\')) name.remove_suffix(1);
    const size_t slash = name.rfind(u'\\');
    return ostrel::StripOrderPrefix(std::u16string(slash == name.npos ? name : name.substr(slash + 1)));
}

std::vector<std::u16string> TF_main::FrequentPaths() const
{
    // Of every snippet recorded, best first: those of a library no longer read are passed over.
    std::vector<std::u16string> paths;
    for (const ostrel::UsageEntry& used : usage_.Top(usage_.Table().Size())) {
        if (paths.size() == kFrequentShown) break;
        if (InLibrary(used.root)) paths.push_back(used.root + used.relative);
    }
    return paths;
}

// Before the palette shows: the frequent row comes with the first use and goes with the last (the
// usage cleared), and shows the uses since when it is the row on show.
void TF_main::RefreshFrequentRow()
{
    if (!settings_.frequent || !FBunruiMT || FBunruiMT->IsEmpty()) return;
    const bool listed = FBunruiMT->Folder(0).empty();
    const bool onShow =
        listed && FBunruiMT->CurrentFolder().empty() && LB_text.Source() == &FSnippets && FSnippets.Folder().empty();
    if (listed != !FrequentPaths().empty()) ShowCategories(true);
    // The row on show lists the uses since, or, gone, gives way to the first folder's snippets.
    if (onShow) ShowCurrentCategory();
}

// Whether root is one the palette reads: the template root or a shared folder (ASCII case ignored).
bool TF_main::InLibrary(const std::u16string& root) const
{
    if (ostrel::EqualsIgnoringAsciiCase(root, TemplateRoot())) return true;
    for (const std::u16string& shared : settings_.sharedFolders)
        if (ostrel::EqualsIgnoringAsciiCase(root, shared)) return true;
    return false;
}

// A snippet's file that was inserted or dragged counts under the library it is in.
void TF_main::CountUse(const std::u16string& path)
{
    if (usage_.UsedFile(TemplateRoot(), path)) return;
    for (const std::u16string& shared : settings_.sharedFolders)
        if (usage_.UsedFile(shared, path)) return;
}

// A category on the network has been read: its snippets are shown, when it is still the one the
// palette waits for, and then the report of a file that failed, as for a folder read at once.
void TF_main::CategoryRead(WPARAM number)
{
    if (!loader_.ReadPending()) return;
    std::unique_ptr<ostrel::win::CategorySnippets> read;
    try {
        read = loader_.ReadArrived(number);
    } catch (...) {
        LB_text.SetEmptyText(u"");
        throw;
    }
    if (!read) return;
    LB_text.SetEmptyText(u"");
    ListSnippets(
        read->folder,
        [&](const auto& add, const auto& found) {
            found(read->snippets.size());
            for (auto& [text, name] : read->snippets) add(std::move(text), name);
        },
        LB_text.Source() == &FSnippets || !LB_text.Source());
    if (read->failure) throw ostrel::Error(*read->failure);
}

// The grid made another row current (click, keys): the table's cursor follows, and the grid's
// indicator with it. The snippet list is left as it is.
void TF_main::GridRowChanged(size_t row)
{
    if (FBunruiMT) FBunruiMT->MoveTo(row);
}

// ---------------------------------------------------------------------------------------------
// Keyboard routing to and from the search box

bool TF_main::BeforeTranslate(MSG& msg)
{
    if (settingsWindow_ && settingsWindow_->DialogMessage(msg)) return true;
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_PROCESSKEY) return false;
    if (msg.hwnd != DBG_bunrui.Hwnd() && msg.hwnd != LB_text.Hwnd()) return false;
    E_search.Focus(0);
    msg.hwnd = E_search.Hwnd();
    return false;
}

// A character typed in the grid or the list, or Ctrl+F: into the box.
void TF_main::FocusSearch(wchar_t typed)
{
    E_search.Focus(typed == 0x06 ? 0 : typed);
}

// Down or Enter in the box: the first result selected in the list.
void TF_main::SearchToResults()
{
    ::SetFocus(LB_text.Hwnd());
    if (LB_text.Count() > 0) LB_text.Select(0);
}

// ---------------------------------------------------------------------------------------------
// Snippet list: measuring, drawing and the drag gesture are the list view's; the palette starts
// the drag it reports.

void TF_main::LB_textMeasureItem(MEASUREITEMSTRUCT& mis)
{
    LB_text.OnMeasureItem(mis);
}

void TF_main::LB_textDrawItem(const DRAWITEMSTRUCT& dis)
{
    LB_text.OnDrawItem(dis);
}

void TF_main::LB_textMouseDown(bool left, int X, int Y)
{
    LB_text.Press(left, X, Y);
}

void TF_main::LB_textMouseMove(int X, int Y)
{
    LB_text.Move(X, Y);
}

void TF_main::LB_textMouseUp()
{
    LB_text.Release();
}

void TF_main::LB_textStartDrag(const std::u16string& snippet)
{
    const std::u16string path = LB_text.ItemFilePath(LB_text.Selected());  // the item pressed
    const std::u16string notice = inserter_.Drag(snippet);
    if (inserter_.Delivered()) CountUse(path);
    if (!notice.empty()) Notify(texts::kInsertNoticeTitle, notice);
}

// The menu of a snippet: its file opened in the editor, or shown in its folder. The file is
// looked for once the command is chosen; one gone meanwhile has the list read again as a click
// on its category does (or, for a search's result, the library for the search).
void TF_main::LB_textContextPopup(int item, POINT at)
{
    const std::u16string path = LB_text.ItemFilePath(item);
    if (path.empty()) return;
    SnippetShell& shell = config_.shell ? *config_.shell : SystemSnippetShell();
    const UINT command = shell.Track(Hwnd(), at, ostrel::HasTxtExtension(path));
    if (command == kNoSnippetCommand) return;
    if (!FileExists(path)) {
        SnippetFileGone();
        return;
    }
    // The palette, which stays on top, makes way for the editor or the file manager once the
    // shell has started it; where it could not, the user is told why, and the palette stays.
    const HRESULT hr = command == kEditSnippetFile ? shell.Open(Hwnd(), path) : shell.Show(path);
    if (SUCCEEDED(hr)) {
        B_closeClick();
        return;
    }
    if (CancelledByUser(hr)) return;
    const std::u16string root = TemplateRoot();
    std::u16string file = path.starts_with(root) ? path.substr(root.size()) : path;
    file = ostrel::texts::Shortened(file, kSnippetFileShown);
    const DWORD code = HRESULT_FACILITY(hr) == FACILITY_WIN32 ? HRESULT_CODE(hr) : static_cast<DWORD>(hr);
    std::u16string reason = FromW(SystemErrorText(code));
    if (reason.empty()) reason = ostrel::texts::kUnexpected;
    Notify(texts::kSnippetFileNoticeTitle, command == kEditSnippetFile ? texts::SnippetFileCannotOpen(file, reason)
                                                                       : texts::SnippetFileCannotShow(file, reason));
}

void TF_main::SnippetFileGone()
{
    if (LB_text.Source() == &FSnippets && FSnippets.Folder().empty())
        ShowFrequent();
    else if (LB_text.Source() == &FSnippets)
        LoadTextList(FSnippets.Folder());
    else
        search_.StartReading();
}

// ---------------------------------------------------------------------------------------------
// Window procedures

LRESULT TF_main::HandleMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    if (TrayIcon1 && TrayIcon1->HandleMessage(msg, wp, lp)) return 0;
    if (search_.HandleMessage(msg, wp, lp)) return 0;
    if (openSettingsMessage_ && msg == openSettingsMessage_) {
        OpenSettings();
        return 0;
    }
    switch (msg) {
        case WM_CREATE:
            MakeChildren();
            return 0;
        case WM_SIZE:
            Layout();
            return 0;
        case WM_DPICHANGED:
            DpiChanged(*reinterpret_cast<const RECT*>(lp));
            return 0;
        case WM_HOTKEY:
            WMHotKey(wp);
            return 0;
        case WM_SHOWWINDOW:
            // The buttons are fitted to their captions when the palette is first shown: the
            // hidden palette has no need of the font's glyphs that measuring them loads.
            if (wp && !toolBar_.Fitted()) toolBar_.Fit();
            break;
        case WM_CLOSE:
            Close();
            return 0;
        case WM_USAGE_WRITE:
            usage_.Flush();
            return 0;
        case WM_ENDSESSION:
            // Most users never choose Exit: the size is kept as Exit keeps it when the session
            // ends. No message box at the end of a session: a failure goes to the debugger output.
            if (wp) Quietly(L"writing the size at the end of the session", [&] { SessionEnding(); });
            if (wp) usage_.Flush();
            return 0;
        case WM_QUERYENDSESSION: {
            // The palette hides as for any close, but log-off and shut-down are never held up.
            bool CanClose = true;
            FormCloseQuery(CanClose);
            return TRUE;
        }
        case WM_COMMAND:
            if (E_search.OnCommand(wp, lp)) return 0;  // its changes go to the search
            if (HIWORD(wp) == BN_CLICKED) {
                switch (LOWORD(wp)) {
                    case IDC_B_add:
                        B_addClick();
                        return 0;
                    case IDC_B_del:
                        B_delClick();
                        return 0;
                    case IDC_B_close:
                        B_closeClick();
                        return 0;
                    // Enter and Escape, as the message loop's dialog navigation reports them.
                    case IDOK:
                        KeyPressed(ostrel::PaletteKey::Enter);
                        return 0;
                    case IDCANCEL:
                        KeyPressed(ostrel::PaletteKey::Escape);
                        return 0;
                }
            }
            break;
        case WM_TRAY:
            TrayClicked(LOWORD(lp));
            return 0;
        case WM_TIMER:
            if (wp == kFirstStartNoticeTimer) {
                if (firstStartHeld_) NotifyFirstStart();
                return 0;
            }
            if (wp != kTrayClickTimer) break;
            TrayClickWaited();
            return 0;
        case WM_ROOT_SCANNED:
            RootScanned(wp, lp);
            return 0;
        case WM_CATEGORY_READ:
            CategoryRead(wp);
            return 0;
        case WM_SYSCOMMAND:
            if ((wp & 0xFFF0) != kSettingsSysCommand) break;
            OpenSettings();
            return 0;
        case WM_NOTIFY:
            return DBG_bunrui.OnNotify(*reinterpret_cast<const NMHDR*>(lp));
        case WM_RESELECT_GRID_ROW:
            DBG_bunrui.ReselectCurrentRow();
            return 0;
        case WM_SPLITTER_MOVED:
            gridWidth96_ = ostrel::ScaleDpi(static_cast<int>(wp), 96, Dpi());
            Layout();
            return 0;
        case WM_MEASUREITEM:
            if (reinterpret_cast<const MEASUREITEMSTRUCT*>(lp)->CtlID != IDC_LB_text) break;
            LB_textMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
            return TRUE;
        case WM_DRAWITEM:
            if (reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->CtlID != IDC_LB_text) break;
            LB_textDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
            return TRUE;
        case WM_ACTIVATE:
            // Keyboard focus returns to the control that had it, the grid the first time.
            if (LOWORD(wp) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                if (focus && ::IsChild(Hwnd(), focus)) focused_ = focus;
            } else if (!HIWORD(wp)) {
                ::SetFocus(focused_ && ::IsWindow(focused_) ? focused_ : DBG_bunrui.Hwnd());
                return 0;
            }
            break;
    }
    return DefaultHandling(msg, wp, lp);
}
