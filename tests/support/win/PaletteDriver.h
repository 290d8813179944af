#pragma once
// The palette made in this process on a library of its own, driven through its window's messages
// as the user's clicks and keys reach it, and read back as an outside observer reads it: the
// tests of the palette and its benchmark share this.
#include "MainU.h"
#include "core/Texts.h"
#include "platform/Win.h"
#include "support/win/MessagePump.h"

#include <commctrl.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::test {

// A palette configured with a template root and a settings path of the caller's (a temporary
// folder), made hidden as at start-up.
class PaletteDriver {
public:
    // pump: what handles the messages a step leaves behind (DispatchPending by default).
    explicit PaletteDriver(PaletteConfig config, std::function<void()> pump = DispatchPending)
        : form_(std::move(config)), pump_(std::move(pump))
    {
        form_.FormCreate();
        hwnd_ = form_.Hwnd();
        if (!hwnd_) throw std::runtime_error("the palette was not made");
        grid_ = ::GetDlgItem(hwnd_, IDC_DBG_bunrui);
        list_ = ::GetDlgItem(hwnd_, IDC_LB_text);
        pump_();
    }

    // The library's reading is not waited for by the palette; the test waits, so that nothing
    // still reads its temporary library when the test removes it.
    ~PaletteDriver() { form_.StopReadingLibrary(10000); }
    PaletteDriver(const PaletteDriver&) = delete;
    PaletteDriver& operator=(const PaletteDriver&) = delete;

    HWND Hwnd() const { return hwnd_; }
    HWND List() const { return list_; }
    HWND Grid() const { return grid_; }
    bool Visible() const { return ::IsWindowVisible(hwnd_) != FALSE; }

    // The snippet list as anyone outside reads it.
    size_t Count() const { return static_cast<size_t>(::SendMessageW(list_, LB_GETCOUNT, 0, 0)); }
    LRESULT TextLength(int item) const { return ::SendMessageW(list_, LB_GETTEXTLEN, item, 0); }
    std::wstring ItemText(int item) const
    {
        const LRESULT length = TextLength(item);
        std::wstring text(static_cast<size_t>(length < 0 ? 0 : length) + 1, L'\0');
        const LRESULT got = ::SendMessageW(list_, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(got < 0 ? 0 : got));
        return text;
    }
    std::vector<std::wstring> ItemTexts() const
    {
        std::vector<std::wstring> texts;
        for (size_t i = 0; i < Count(); ++i) texts.push_back(ItemText(static_cast<int>(i)));
        return texts;
    }
    int ItemHeight(int item) const { return static_cast<int>(::SendMessageW(list_, LB_GETITEMHEIGHT, item, 0)); }
    std::vector<int> ItemHeights() const
    {
        std::vector<int> heights;
        for (size_t i = 0; i < Count(); ++i) heights.push_back(ItemHeight(static_cast<int>(i)));
        return heights;
    }

    // A child's rectangle in its parent's client area (the buttons are the tool bar's children).
    RECT ChildRect(int id) const
    {
        HWND child = ::GetDlgItem(hwnd_, id);
        if (!child) child = ::GetDlgItem(::GetDlgItem(hwnd_, IDC_Panel1), id);
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    // A left click released over the name cell of a row, as the grid reports it.
    void ClickRow(size_t row)
    {
        NMITEMACTIVATE nm{};
        nm.hdr.hwndFrom = grid_;
        nm.hdr.idFrom = IDC_DBG_bunrui;
        nm.hdr.code = NM_CLICK;
        nm.iItem = static_cast<int>(row);
        nm.iSubItem = 1;
        RECT cell{};
        ListView_GetSubItemRect(grid_, static_cast<int>(row), 1, LVIR_BOUNDS, &cell);
        nm.ptAction = POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        ::SendMessageW(hwnd_, WM_NOTIFY, IDC_DBG_bunrui, reinterpret_cast<LPARAM>(&nm));
        pump_();
    }
    void ClickReload() { ClickButton(IDC_B_add); }
    void ClickClose() { ClickButton(IDC_B_close); }
    // Pause, as the hotkey reports it.
    void Pause()
    {
        ::SendMessageW(hwnd_, WM_HOTKEY, 1, MAKELPARAM(0, VK_PAUSE));
        pump_();
    }
    // The palette's outer width, as a drag of its frame leaves it.
    void SetWidth(int width)
    {
        RECT r{};
        ::GetWindowRect(hwnd_, &r);
        ::SetWindowPos(hwnd_, nullptr, 0, 0, width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        pump_();
    }

    // What the message loop does with a message before translating it.
    void BeforeTranslate(MSG& msg) { form_.BeforeTranslate(msg); }
    // Whether the palette's reading of the library for the search is under way, as the palette
    // itself knows it.
    bool ReadingLibrary() const { return form_.ReadingLibrary(); }

    // The search box and the count beside it.
    HWND SearchBox() const { return ::GetDlgItem(::GetDlgItem(hwnd_, IDC_Panel1), IDC_E_search); }
    std::wstring FoundLabel() const
    {
        wchar_t text[64] = {};
        ::GetWindowTextW(::GetDlgItem(::GetDlgItem(hwnd_, IDC_Panel1), IDC_L_found), text, 64);
        return text;
    }
    // Waits (handling messages) until the library has been read for the search and the palette
    // has the index: no reading under way, and the count beside the box no longer says it is
    // reading. False after timeoutMs.
    bool WaitUntilSearchReady(DWORD timeoutMs = 60000)
    {
        const std::wstring reading = ostrel::win::ToW(ostrel::texts::kSearchReading);
        return PumpUntil([&] { return !form_.ReadingLibrary() && FoundLabel() != reading; }, timeoutMs);
    }
    // A character typed at the end of the search box, as the keyboard gives it.
    void TypeInSearch(wchar_t ch)
    {
        const LRESULT end = ::GetWindowTextLengthW(SearchBox());
        ::SendMessageW(SearchBox(), EM_SETSEL, end, end);
        ::SendMessageW(SearchBox(), WM_CHAR, ch, 1);
        pump_();
    }
    void SetSearchText(const wchar_t* text)
    {
        ::SetWindowTextW(SearchBox(), text);
        pump_();
    }

private:
    void ClickButton(int id)
    {
        HWND button = ::GetDlgItem(::GetDlgItem(hwnd_, IDC_Panel1), id);
        ::SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        pump_();
    }

    TF_main form_;
    std::function<void()> pump_;
    HWND hwnd_ = nullptr, grid_ = nullptr, list_ = nullptr;
};

}  // namespace ostrel::test
