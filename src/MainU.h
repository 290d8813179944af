#pragma once
// The palette window TF_main: tool bar, category grid, splitter and snippet list; its tray icon,
// its hotkey, and the template library and size settings it works on.
#include "core/CategoryTable.h"
#include "core/KeyInsert.h"
#include "core/OrderPrefix.h"
#include "core/SnippetLayout.h"
#include "core/SnippetList.h"
#include "platform/CategoryGrid.h"
#include "platform/Input.h"
#include "platform/Splitter.h"
#include "platform/TrayIcon.h"
#include "platform/Window.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The template root: the executable's folder followed by "Templates\".
std::u16string GetTemplatesDir();

using ostrel::StripOrderPrefix;

// Control ids of the palette's children (also what outside observers find them by).
enum : int {
    IDC_B_add = 1001,  // "再読込": reads the template library again
    IDC_B_del = 1002,  // "フォルダを開く": opens the template root in Explorer
    IDC_B_close = 1003,
    IDC_DBG_bunrui = 1010,
    IDC_LB_text = 1020,
    IDC_Splitter1 = 1030,
    IDC_Panel1 = 1040,
};

// The object outlives its window: the window is made hidden by FormCreate and destroyed by the
// destructor, and every child goes with it.
class TF_main : public ostrel::win::Window {
public:
    TF_main();
    ~TF_main();
    TF_main(const TF_main&) = delete;
    TF_main& operator=(const TF_main&) = delete;

    // The creation step: OLE, the size, the template root, the library, the hidden window.
    void FormCreate();

private:
    // Drag gesture on the snippet list.
    POINT FDragStartPos{};
    std::u16string FDragCandidateText;
    bool FMouseDown = false;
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
    // The snippets that LB_text shows, item i standing for FSnippets.Text(i): what is measured,
    // drawn and dragged, and what the list answers to anyone who asks for an item's text.
    ostrel::SnippetList FSnippets;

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

    // Keyboard insertion.
    void KeyPressed(ostrel::PaletteKey key);
    void InsertSelectedSnippet();
    void e1Click();

    // Category pane and library.
    void B_addClick();
    void B_delClick();
    void DBG_bunruiCellClick();
    void LoadBunruiList();
    void LoadTextList(const std::u16string& Folder);
    void ReloadAll();
    void ShowCurrentCategory();
    void GridRowChanged(size_t row);

    // Snippet list.
    void LB_textMeasureItem(int Index, UINT& Height);
    void LB_textDrawItem(HDC dc, int Index, const RECT& Rect, bool selected);
    void LB_textMouseDown(bool left, int X, int Y);
    void LB_textMouseMove(int X, int Y);
    void LB_textMouseUp();
    int AddItem(std::u16string&& text);
    int ItemAt(int X, int Y) const;
    LRESULT AnswerItemText(UINT msg, size_t index, wchar_t* buffer) const;
    int TextWidth() const;
    int MaxTextHeight() const;
    void FitItemsToWidth() noexcept;
    void RemeasureItems(int textWidth);
    bool MakeTooltip();
    void TrackTip(int X, int Y);
    void ResetTip();
    TTTOOLINFOW TipTool(const RECT& rect) const;
    void MoveTip(const RECT& rect);
    void TipText(NMTTDISPINFOW& info);

    // Laying out the snippets' text: one DC with the list's font, shared by every item of a fill
    // or a re-measure (ListUpdate); the shown start of each long snippet that has been drawn.
    class TextMeasurer;
    class ListUpdate;
    template <typename F>
    auto Measuring(F&& f);
    struct Ellipsized {
        std::u16string shown;  // the start of the text, with the ellipsis
        int lines = 0;         // the lines it takes
    };
    const Ellipsized& EllipsizedItem(int index, const TextMeasurer& m, const ostrel::PrefixLayout& start,
                                     int textHeight);

    // Layout, fonts and DPI.
    void MakeChildren();
    void MakeFonts();
    void Layout();
    int CaptionWidth(HWND button) const;
    int S(int value96) const;

    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM);

    HWND owner_ = nullptr;  // hidden owner that keeps the palette off the taskbar after the first close
    HWND Panel1 = nullptr, B_add = nullptr, B_del = nullptr, B_close = nullptr;
    HWND LB_text = nullptr;
    WNDPROC listBoxProc_ = nullptr;  // the list box's own window procedure, under ListProc
    HWND tooltip_ = nullptr;         // the whole text of a snippet too long for its item
    std::unique_ptr<TextMeasurer> measurer_;
    int measuredWidth_ = -1;  // the text width the items were measured at; -1 before any
    bool fitting_ = false;
    std::unordered_map<int, Ellipsized> ellipsized_;
    int tipItem_ = -1;  // the item the tooltip stands for, at tipRect_ in the list
    RECT tipRect_{};
    std::wstring tipText_;
    ostrel::win::CategoryGrid DBG_bunrui;
    ostrel::win::Splitter Splitter1;
    std::unique_ptr<ostrel::win::TrayIcon> TrayIcon1;
    ostrel::win::UniqueMenu PopM;
    // The font of the grid, the snippet list (also where its items are measured and drawn) and
    // the reload and folder buttons; the close button's is a pixel larger.
    ostrel::win::UniqueFont controlFont_, closeButtonFont_;
    // The window in front when Pause was pressed, where a snippet chosen with the keys goes.
    ostrel::win::InsertTarget insertTarget_;
    HWND focused_ = nullptr;  // the control that had the keyboard focus when the palette was left
    UINT dpi_ = 96;
    int gridWidth_ = 0;  // the grid's width in pixels at dpi_
    int width_ = 650, height_ = 350;
    bool showInTaskBar_ = true;
    bool oleInitialized_ = false;
};
