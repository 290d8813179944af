#pragma once
// The palette window TF_main: tool bar, category grid, splitter and snippet list; its tray icon,
// its hotkey, and the template library and size settings it works on.
#include "core/CategoryTable.h"
#include "core/OrderPrefix.h"
#include "platform/TrayIcon.h"
#include "platform/Win.h"

#include <commctrl.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

// The template root: the executable's folder followed by "Templates\".
std::u16string GetTemplatesDir();

using ostrel::StripOrderPrefix;

// Control ids of the palette's children (also what outside observers find them by).
enum : int {
    IDC_B_add = 1001,
    IDC_B_del = 1002,
    IDC_B_close = 1003,
    IDC_DBG_bunrui = 1010,
    IDC_LB_text = 1020,
    IDC_Splitter1 = 1030,
    IDC_Panel1 = 1040,
};

class TF_main {
public:
    TF_main();
    ~TF_main();
    TF_main(const TF_main&) = delete;
    TF_main& operator=(const TF_main&) = delete;

    // The creation step: OLE, the size, the template root, the library, the hidden window.
    void FormCreate();

    HWND Handle() const { return hwnd_; }

private:
    // Drag gesture on the snippet list.
    POINT FDragStartPos{};
    std::u16string FDragCandidateText;
    bool FMouseDown = false;
    // The display name of the category last shown.
    std::u16string Bunrui_str;
    // Category table and folder map; the window owns both.
    std::unique_ptr<ostrel::CategoryTable> FBunruiMT;
    std::unique_ptr<std::unordered_map<std::u16string, std::u16string>> FBunruiFolders;
    // Set by Exit: while false, every close request only hides the palette.
    bool FExitApp = false;

    // Window lifecycle; the hotkey registration follows the window.
    void CreateWnd();
    void DestroyWnd();
    void HandleNeeded();
    void WMHotKey(WPARAM id);
    void ShowAtCursor();

    // Closing and exiting.
    void Close();
    void FormCloseQuery(bool& CanClose);
    void FormClose();
    void FormDestroy();
    void Hide();
    void SetShowInTaskBar(bool show);
    void B_closeClick();
    void e1Click();

    // Category pane and library.
    void B_addClick();
    void B_delClick();
    void DBG_bunruiCellClick();
    void LoadBunruiList();
    void LoadTextList(const std::u16string& Folder);
    void ReloadAll();
    void ShowCurrentCategory();
    void ShowTableInGrid();
    void GridRowChanged(int row);

    // Snippet list.
    void LB_textMeasureItem(int Index, UINT& Height);
    void LB_textDrawItem(HDC dc, int Index, const RECT& Rect, bool selected);
    void LB_textMouseDown(bool left, int X, int Y);
    void LB_textMouseMove(int X, int Y);
    void LB_textMouseUp();
    std::u16string ItemText(int index) const;
    void RemeasureItems();

    // Layout, fonts and DPI.
    void MakeChildren();
    void MakeFonts();
    void Layout();
    int S(int value96) const;

    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK PanelProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT OnNotify(const NMHDR& nm);
    LRESULT DrawGridIndicator(NMLVCUSTOMDRAW& cd);

    HWND hwnd_ = nullptr;
    HWND owner_ = nullptr;  // hidden owner that keeps the palette off the taskbar after the first close
    HWND Panel1 = nullptr, B_add = nullptr, B_del = nullptr, B_close = nullptr;
    HWND DBG_bunrui = nullptr, LB_text = nullptr, Splitter1 = nullptr;
    std::unique_ptr<ostrel::win::TrayIcon> TrayIcon1;
    ostrel::win::UniqueMenu PopM;
    ostrel::win::UniqueIcon smallIcon_;
    ostrel::win::UniqueFont font15_, font16_;
    HWND focused_ = nullptr;  // the control that had the keyboard focus when the palette was left
    UINT dpi_ = 96;
    int gridWidth_ = 0;  // the grid's width in pixels at dpi_
    int width_ = 650, height_ = 350;
    bool showInTaskBar_ = true;
    bool oleInitialized_ = false;
    bool fillingGrid_ = false;
};
