#pragma once
// The snippet list: an owner-drawn list box of variable-height items that shows snippets it does
// not own. Each item stands for one snippet of a SnippetList through the view's mapping (item i
// shows snippet Snippet(i)), so that what is shown can be a part of the list, in any order, without
// the measuring, drawing, dragging and reading of items knowing it.
//
// The view is the list box's host: it subclasses the list box, keeps the mapping and fills it,
// re-measures the items when the list's width or font changes, answers LB_GETTEXT/LB_GETTEXTLEN
// with the whole snippet (for the program and for screen readers), and reports what the user does
// with the list through Events. Its parts: how items are measured and drawn (SnippetItemLayout:
// wrapped text inside margins, capped at the tallest item a list box can have, a long snippet's
// start ending in an ellipsis; a caption in a small grey line above the text where the source
// gives one), the whole text of a long snippet in a tooltip (SnippetTooltip), and the press and
// move past the threshold that start a drag (DragGesture). The heights of one source's snippets
// can be kept from one fill to the next (KeepHeights), so that showing them again lays nothing out.
#include "core/DragGesture.h"
#include "core/SnippetList.h"
#include "platform/SnippetItemLayout.h"
#include "platform/SnippetTooltip.h"
#include "platform/Win.h"

#include <commctrl.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::win {

class SnippetListView {
public:
    struct Events {
        // The mouse on the list, after the list box has done its own selecting. Unset, each goes
        // straight to Press/Move/Release; the palette routes them through its own handlers.
        std::function<void(bool left, int x, int y)> mouseDown;
        std::function<void(int x, int y)> mouseMove;
        std::function<void()> mouseUp;
        // A press on an item and a move past the threshold: text is the item's whole snippet.
        // The gesture is over when this is called; a new press is needed for the next drag.
        std::function<void(const std::u16string& text)> dragStarted;
        // Enter pressed while the list has the keyboard focus (not the auto-repeats of a held key).
        std::function<void()> enter;
        // A character typed (or Ctrl+F, as 0x06) while the list has the focus: for the search box,
        // not the list box's own search by an item's first letter. Unset, the list box has it.
        std::function<void(wchar_t ch)> typed;
        // The menu of an item asked for: the right button released on it, or Shift+F10 or the
        // menu key on the selected one; at is where the menu goes, in screen coordinates. Neither
        // the selection nor the drag gesture changes for it.
        std::function<void(int item, POINT at)> contextMenu;
    };

    SnippetListView();
    ~SnippetListView();
    SnippetListView(const SnippetListView&) = delete;
    SnippetListView& operator=(const SnippetListView&) = delete;

    // Makes the list box as the child id of parent. It goes with its parent, which passes it
    // WM_MEASUREITEM and WM_DRAWITEM until then: this object lives as long as the parent's window.
    HWND Create(HWND parent, int id, UINT dpi, Events events);
    HWND Hwnd() const { return hwnd_; }

    // The font items are measured and drawn in (owned by the caller, alive while it is set), and
    // the DPI. After either, every item is measured again at the next FitItemsToWidth, which a
    // change of the list's size brings: a change of DPI sets both and resizes the list, and its
    // items are measured once.
    void SetFont(HFONT font);
    // The smaller font of the captions above snippets that have one (a search result's
    // category), owned by the caller as the font is; set before items with captions are shown.
    void SetCaptionFont(HFONT font);
    void SetDpi(UINT dpi);
    // Measures every item again when the width their text wraps at (or the font) has changed
    // since they were measured; nothing otherwise.
    void FitItemsToWidth() noexcept;

    // Shows no item, and forgets the snippets it showed.
    void Clear();
    // A line painted in the list while it has no items (what is being done meanwhile, say), or
    // none when empty. It is no item: the count, the selection, the keys and the drag never see it.
    void SetEmptyText(std::u16string text);
    const std::u16string& EmptyText() const { return emptyText_; }

    // Keeps the heights of source's snippets from now on, by their numbers, at the width, font
    // and DPI they were measured at: a fill from it measures only the snippets it has not
    // measured there before. Forgets the heights kept until now (of source or another): call it
    // again whenever source's snippets change. The snippets of any other source are measured
    // each time they are shown.
    void KeepHeights(const ostrel::SnippetSource& source);

    // Filling the list: it is emptied, then items are appended one at a time from source as they
    // are read, and it is painted once at the end, on every way out (the items added before a
    // failure are on show when it is reported). source must outlive the items that show it.
    class Fill {
    public:
        Fill(SnippetListView& view, const ostrel::SnippetSource& source);
        // Goes on with the fill on show, a step later: items are appended after those the list
        // shows, from the same source, at the width those were measured at. Only the new items
        // that come into sight are painted.
        explicit Fill(SnippetListView& view);
        ~Fill();
        Fill(const Fill&) = delete;
        Fill& operator=(const Fill&) = delete;
        // Room for count items, and their measuring at the width they will have with all of them in.
        void Reserve(size_t count);
        // Appends an item showing snippet index of the source.
        void Add(size_t snippet);
        // Whether the items this fill added reach the bottom of the list: a list filled from
        // empty shows nothing more until it is scrolled.
        bool Screenful() const;

    private:
        SnippetListView& view_;
        std::unique_ptr<SnippetItemLayout::Batch> batch_;
        int addedHeight_ = 0;
    };

    int Count() const;
    // The snippet the item at index shows; index must be < Count().
    size_t Snippet(int index) const { return items_.Snippet(index); }
    // The text the item at index shows, or nothing for an index outside the list.
    std::optional<std::u16string_view> ItemText(int index) const;
    // The file of the snippet the item at index shows; empty for an index outside the list or a
    // snippet whose file is not known.
    std::u16string ItemFilePath(int index) const;
    // What the items show, or null while the list shows nothing.
    const ostrel::SnippetSource* Source() const { return items_.source; }
    // The selected item, or -1.
    int Selected() const;
    void Select(int index);

    // The parent's WM_MEASUREITEM and WM_DRAWITEM of this list; false for another control's.
    // A failure inside goes to the debugger output: the list box's own height, an item drawn
    // empty. MeasureItem and DrawItem are what they call.
    bool OnMeasureItem(MEASUREITEMSTRUCT& mis);
    bool OnDrawItem(const DRAWITEMSTRUCT& dis);
    void MeasureItem(int index, UINT& height);
    void DrawItem(HDC dc, int index, const RECT& rect, bool selected);

    // The drag gesture (DragGesture): a left press on an item selects it and arms the drag with
    // its whole text; a move past the threshold starts it. A left press beside the items, or a
    // release, disarms it.
    void Press(bool left, int x, int y);
    void Move(int x, int y);
    void Release();

    // The item whose rectangle holds (x, y) in the list's client area, or -1.
    int ItemAt(int x, int y) const;

private:
    int S(int value96) const;
    void RemeasureItems(int textWidth);
    void TrackTip(int x, int y);
    LRESULT AnswerItemText(UINT msg, int index, wchar_t* buffer) const;
    // Whether the empty text is what the list shows, and its painting into dc.
    bool ShowsEmptyText() const { return items_.snippets.empty() && !emptyText_.empty(); }
    void PaintEmptyText(HDC dc) const;
    void ContextMenu(LPARAM at);
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM);

    HWND hwnd_ = nullptr;
    WNDPROC listBoxProc_ = nullptr;  // the list box's own window procedure, under ListProc
    Events events_;
    SnippetItems items_;  // what the items show
    SnippetItemLayout layout_{items_};
    bool fitting_ = false;  // FitItemsToWidth under way
    SnippetTooltip tip_;    // the whole text of a snippet too long for its item
    ostrel::DragGesture gesture_;
    std::u16string emptyText_;
};

}  // namespace ostrel::win
