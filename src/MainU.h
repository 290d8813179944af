#pragma once
// The palette window TF_main: tool bar, category grid, splitter and snippet list; its tray icon,
// its hotkey, and the template library and size settings it works on.
//
// Names kept from the program's first description, and what they are:
//   bunrui          a category (分類): a sub-folder of the template root; Bunrui_str is the display
//                   name of the category last shown, DBG_bunrui the grid of categories
//   DBG_ / LB_ / B_ the grid (DBG_bunrui), the snippet list (LB_text) and the tool bar's buttons
//   B_add           "再読込": reads the whole template library again
//   B_del           "フォルダを開く": opens the template root in Explorer
//   B_close         "閉じる": hides the palette
//   Panel1          the tool bar the buttons (and the search box, E_search) sit on; Splitter1 the
//                   bar between grid and list
//   TrayIcon1, PopM the tray icon and its menu; e1 is that menu's one item, "終了(&e)" (Exit)
//   F...            a field of the form (FBunruiMT, FExitApp, FSnippets); F_main the one TF_main
//   ...Click, ...MouseDown, FormCreate, FormClose ...
//                   event handlers, named after the control and the event they handle
// Units of our own (the snippet list view, the grid, the tray icon) use the project's C++ style.
#include "FillInWindow.h"
#include "PaletteSearch.h"
#include "SettingsWindow.h"
#include "TextInsert.h"
#include "core/CategoryTable.h"
#include "core/Hotkey.h"
#include "core/KeyInsert.h"
#include "core/SnippetList.h"
#include "platform/CategoryGrid.h"
#include "platform/CategoryLoader.h"
#include "platform/HotkeyRegistration.h"
#include "platform/SearchBox.h"
#include "platform/Settings.h"
#include "platform/SnippetFileMenu.h"
#include "platform/SnippetListView.h"
#include "platform/Splitter.h"
#include "platform/ToolBar.h"
#include "platform/TrayIcon.h"
#include "platform/UsageStore.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

// The template root beside the executable: its folder followed by "Templates\".
std::u16string GetTemplatesDir();

// Where the palette finds its library and keeps its settings, and the shell its snippets' menu
// goes through.
struct PaletteConfig {
    std::u16string templateRoot;  // a folder path ending in a backslash
    std::wstring settingsPath;
    ostrel::win::SnippetShell* shell = nullptr;  // null: the system's
    // The tray icon's shell call (its balloons show the notices), or a test's stand-in.
    ostrel::win::TrayIcon::NotifyFn notify = ::Shell_NotifyIconW;
    // The user's own folder of the program (ending in a backslash), where the mark of the first
    // start and the search's index caches are kept; and what the settings window's sign-in box
    // writes: the Run key under HKEY_CURRENT_USER and the executable its value names.
    // Empty in a test's palette: no first start, no cache, no sign-in box.
    std::u16string userFolder{};
    std::wstring runKey{};
    std::wstring exePath{};
    // How the category pane reaches the library's folders (which lie on the network, how a root is
    // scanned and a category read): null for the system's; a test's stand-in for a slow share.
    std::shared_ptr<const ostrel::win::LibraryAccess> library{};
    // "Templates\" and "Ostrel.ini" beside the executable, the user's folder under the local
    // application data, the system's Run key: what the program runs with.
    static PaletteConfig BesideExe();
};

// Control ids of the palette's children (also what outside observers find them by).
enum : int {
    IDC_B_add = 1001,  // "再読込": reads the template library again
    IDC_B_del = 1002,  // "フォルダを開く": opens the template root in Explorer
    IDC_B_close = 1003,
    IDC_DBG_bunrui = 1010,
    IDC_LB_text = 1020,
    IDC_Splitter1 = 1030,
    IDC_Panel1 = 1040,
    IDC_E_search = 1050,  // the search box
    IDC_L_found = 1051,   // beside it: how many snippets it found
};

// The window of the palette and the handlers of its controls; the search (PaletteSearch), the
// insert (Inserter) and the hotkey (RegisterSettingsHotkey) are collaborators it tells what
// happened. The object outlives its window: the window is made hidden by FormCreate and destroyed
// by the destructor, and every child goes with it.
class TF_main : public ostrel::win::Window, private ostrel::SettingsHost {
public:
    explicit TF_main(PaletteConfig config = PaletteConfig::BesideExe());
    ~TF_main();
    TF_main(const TF_main&) = delete;
    TF_main& operator=(const TF_main&) = delete;

    // The creation step: OLE, the settings, the template root, the library, the hidden window.
    void FormCreate();

    // Whether the library is being read for the search in the background (each of its files is
    // open for a moment then).
    bool ReadingLibrary() const { return search_.Reading(); }
    // A message of the thread before the message loop translates it: a key that the IME takes
    // (VK_PROCESSKEY) on the grid or the list goes to the search box, which gets the focus first,
    // so that the composition opens there (those controls have no caret to compose at).
    // The settings window's dialog keys are its own: true when the message was one of them.
    bool BeforeTranslate(MSG& msg);
    // Abandons the library's reading and waits for it at most timeoutMs: whether it has ended.
    bool StopReadingLibrary(DWORD timeoutMs) { return search_.StopReading(timeoutMs); }
    // The settings window opened (made the first time), the palette hidden; one already open
    // comes to the front.
    void OpenSettings();

private:
    // The template root this palette works on (the configuration's).
    const std::u16string& TemplateRoot() const { return config_.templateRoot; }

    // The display name of the category last shown.
    std::u16string Bunrui_str;
    // Category table and folder map; the window owns both.
    std::unique_ptr<ostrel::CategoryTable> FBunruiMT;
    // The folder of each display name, kept as the program's record of the library; nothing
    // looks folders up in it, because two folders can share a display name and the grid cuts
    // long names: each row of FBunruiMT keeps its own folder instead.
    std::unique_ptr<std::unordered_map<std::u16string, std::u16string>> FBunruiFolders;
    // Set by Exit: while false, every close request only hides the palette.
    bool FExitApp = false;
    // The snippets of the category shown, which LB_text shows: what is measured, drawn and
    // dragged, and what the list answers to anyone who asks for an item's text.
    ostrel::SnippetList FSnippets;

    // Window lifecycle; the hotkey registration follows the window.
    void CreateWnd();
    void DestroyWnd();
    void HandleNeeded();
    void Notify(const std::u16string& title, const std::u16string& text, std::function<void()> clicked = {},
                std::function<void()> shown = {});
    void NotifyHotkey(const std::u16string& notice);
    void NotifyHotkeyLost(const ostrel::Hotkey& key);
    void NotifyStart();
    void NotifyFirstStart();
    void NotifyShared();
    void WMHotKey(WPARAM id);
    void ShowAtCursor();
    void ShowFromTray();
    void MoveToCursor();

    // Closing and exiting.
    void Close();
    void FormCloseQuery(bool& CanClose);
    void FormClose();
    void SessionEnding();
    ostrel::win::WindowSize SizeToKeep() const;
    void FormDestroy();
    void Hide();
    void SetShowInTaskBar(bool show);
    void B_closeClick();
    void e1Click();
    void TrayClicked(UINT mouseMessage);
    void TrayClickWaited();

    // The settings window's side of the program: the hotkey given back and taken again, the
    // choice put to use.
    std::optional<ostrel::Hotkey> HotkeyInUse() const override { return hotkeyInUse_; }
    void SuspendHotkey() override;
    void ResumeHotkey() override;
    bool UseHotkey(std::optional<ostrel::Hotkey> key) override;
    void SettingsSaved(const ostrel::SettingsChoice& chosen) override;
    void ClearUsage() override;

    // Keyboard: Enter and Escape where the focus is.
    void KeyPressed(ostrel::PaletteKey key);
    void InsertSelectedSnippet();

    // Category pane and library.
    void B_addClick();
    void B_delClick();
    void DBG_bunruiCellClick();
    void LoadBunruiList();
    void LoadTextList(const std::u16string& Folder);
    void ReloadAll();
    void ShowCurrentCategory();
    void ShowFrequent();
    void RefreshFrequentRow();
    std::u16string CaptionOf(const std::u16string& folder) const;
    // The files of the snippets used most, the most used first (at most the row's 20).
    std::vector<std::u16string> FrequentPaths() const;
    bool InLibrary(const std::u16string& root) const;
    void CountUse(const std::u16string& path);
    void ShowCategories(bool keepCurrent);
    void RootScanned(WPARAM number, LPARAM root);
    void CategoryRead(WPARAM number);
    using SnippetReading = std::function<void(const std::function<void(std::u16string&&, const std::u16string&)>& add,
                                              const std::function<void(size_t)>& found)>;
    void ListSnippets(const std::u16string& folder, const SnippetReading& read, bool intoList);
    void GridRowChanged(size_t row);
    void FocusSearch(wchar_t typed);
    void SearchToResults();

    // Snippet list: the list view does the work.
    void LB_textMeasureItem(MEASUREITEMSTRUCT& mis);
    void LB_textDrawItem(const DRAWITEMSTRUCT& dis);
    void LB_textMouseDown(bool left, int X, int Y);
    void LB_textMouseMove(int X, int Y);
    void LB_textMouseUp();
    void LB_textStartDrag(const std::u16string& text);
    void LB_textContextPopup(int item, POINT at);
    void SnippetFileGone();

    // Layout, fonts and DPI.
    void MakeChildren();
    void MakeFonts();
    void Layout();
    void DpiChanged(const RECT& suggested);

    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

    PaletteConfig config_;
    std::optional<ostrel::win::ScopedOleInit> ole_;  // from FormCreate to FormDestroy
    HWND owner_ = nullptr;          // hidden owner that keeps the palette off the taskbar after the first close
    ostrel::win::ToolBar toolBar_;  // Panel1 and its buttons
    HWND Panel1 = nullptr, B_add = nullptr, B_del = nullptr, B_close = nullptr;
    ostrel::win::CategoryGrid DBG_bunrui;
    ostrel::win::SnippetListView LB_text;
    ostrel::win::Splitter Splitter1;
    ostrel::win::SearchBox E_search;
    std::unique_ptr<ostrel::win::TrayIcon> TrayIcon1;
    ostrel::win::UniqueMenu PopM;
    // The font of the grid, the snippet list (also where its items are measured and drawn) and
    // the reload and folder buttons; the close button's is a pixel larger.
    ostrel::win::UniqueFont controlFont_, closeButtonFont_;
    ostrel::win::UniqueFont captionFont_;  // the category line above a search result
    // The search over the whole library, listing in LB_text; the category's snippets stay in
    // FSnippets for when the box empties.
    ostrel::SnippetListListing searchListing_{LB_text};
    ostrel::PaletteSearch search_{searchListing_, E_search, FSnippets};
    // The window the user was typing in when the hotkey came, and how a snippet goes there.
    ostrel::Inserter inserter_;
    // What asks for a template's fill-in fields before it is inserted with the keys.
    ostrel::FillInWindow fillIn_;
    // The record of the snippets inserted and dragged, written after each use; the search orders
    // its results by it.
    ostrel::win::UsageStore usage_{config_.userFolder,
                                   {.schedule = [this] { ::PostMessageW(Hwnd(), ostrel::win::WM_USAGE_WRITE, 0, 0); },
                                    .failed =
                                        [this](const std::u16string& why) {
                                            Notify(ostrel::texts::kUsageNoticeTitle,
                                                   ostrel::texts::UsageCannotSave(why));
                                        }}};
    HWND focused_ = nullptr;  // the control that had the keyboard focus when the palette was left
    int gridWidth96_ = 0;     // the grid's width, in 96-DPI units as the size
    // The size the settings file holds (96-DPI units), as read at start-up or last written: the
    // window is made at it.
    ostrel::win::WindowSize storedSize_{ostrel::win::kDefaultWidth, ostrel::win::kDefaultHeight};
    // The settings as read at start-up, and as the settings window last wrote them.
    ostrel::win::Settings settings_;
    ostrel::win::SettingsHotkey hotkey_;         // the key that works, when one does
    std::optional<ostrel::Hotkey> hotkeyInUse_;  // that key, also while given back to the key field
    bool hotkeySuspended_ = false;
    bool showInTaskBar_ = true;
    // Whether a file can be made beside the settings: where not, the size is not written at Exit
    // (the notice at start-up said why) rather than failing with a box each time.
    bool folderWritable_ = true;
    UINT openSettingsMessage_ = 0;                            // a second start's request for the settings window
    bool trayClickWaiting_ = false;                           // a left click waits out the double-click time
    bool trayDoubleClicked_ = false;                          // the release after a double-click is no click of its own
    std::unique_ptr<ostrel::SettingsWindow> settingsWindow_;  // made when first asked for
    // The category pane's reading of the template root and the shared libraries; what lies on the
    // network is read in the background.
    ostrel::win::CategoryLoader loader_{config_.library};
    // The notice of shared libraries that cannot be read is due once the scans of the start or
    // the reload are over; the first start's notice waits for it, for a while.
    bool sharedNoticeDue_ = false;
    bool firstStartHeld_ = false;
};
