#pragma once
// How the items of the snippet list are laid out and drawn: an item's text wrapped inside
// margins, below a caption in a small grey line where the source gives one, and as tall as that
// needs up to the tallest item a list box can have; a snippet that needs more shows the start
// that fits in whole lines, its last line ending in an ellipsis.
//
// The layout measures the items of the list view's list box, which the view fills and tells it
// of (SnippetItems). A change of all the items (a fill, a re-measure) goes in one Batch: redraw
// off and one measuring DC for all of them. The heights of one source's snippets can be kept from
// one fill to the next (KeepHeights), so that showing them again lays nothing out; the start a
// long snippet shows is kept for the items drawn since the last batch.
#include "core/SnippetLayout.h"
#include "core/SnippetList.h"
#include "platform/Win.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ostrel::win {

// What the list's items show: item i is snippet snippets[i] of source (null while the list shows
// nothing). The list view fills them; the layout reads them.
struct SnippetItems {
    const ostrel::SnippetSource* source = nullptr;
    std::vector<uint32_t> snippets;

    int Count() const { return static_cast<int>(snippets.size()); }
    // Whether index is an item of a list that shows something.
    bool Has(int index) const { return source && index >= 0 && index < Count(); }
    // The snippet of the item at index, its text and its caption; Has(index) must hold.
    size_t Snippet(int index) const { return snippets[static_cast<size_t>(index)]; }
    std::u16string_view Text(int index) const { return source->Text(Snippet(index)); }
    std::u16string_view Caption(int index) const { return source->Caption(Snippet(index)); }
};

class SnippetItemLayout {
    class TextMeasurer;

public:
    explicit SnippetItemLayout(const SnippetItems& items);
    ~SnippetItemLayout();
    SnippetItemLayout(const SnippetItemLayout&) = delete;
    SnippetItemLayout& operator=(const SnippetItemLayout&) = delete;

    // The list box the items are in, and its DPI; Detach when the list box is gone.
    void Attach(HWND list, UINT dpi);
    void Detach() { list_ = nullptr; }

    // The font items are measured and drawn in, the smaller one of their captions (both owned by
    // the caller, alive while they are set), and the DPI. After each, every item is measured again
    // at the next re-measure, and the kept heights are forgotten.
    void SetFont(HFONT font);
    void SetCaptionFont(HFONT font);
    void SetDpi(UINT dpi);
    UINT Dpi() const { return dpi_; }

    // The width that item texts wrap at: the list's client width (less the vertical scroll bar
    // while that is shown) less the margins.
    int TextWidth() const;
    // The width the items were measured at: -1 before any, and after a change of font or DPI. An
    // empty list, with nothing to measure, is given the width it has.
    int MeasuredWidth() const { return measuredWidth_; }
    void SetMeasuredWidth(int width) { measuredWidth_ = width; }

    // Keeps the heights of source's snippets from now on (SnippetListView::KeepHeights).
    void KeepHeights(const ostrel::SnippetSource& source);

    // The height of the item at index, or 0 for no item. A failure throws.
    UINT ItemHeight(int index);
    // The item at index drawn into rect of dc: its fill, a silver separator on its bottom pixel
    // row, the caption and the text.
    void DrawItem(HDC dc, int index, const RECT& rect, bool selected);
    // Whether the item at index, which must be an item, shows its whole text.
    bool ShowsWholeText(int index);
    // The starts of long snippets forgotten: the items are changing.
    void ForgetShownStarts() { ellipsized_.clear(); }

    // Around every change of all the items (a fill, a re-measure): redraw off and one measurer for
    // the lot; at the end, the first item shown as before, redraw on and the list painted afresh.
    // The end runs on every path. Items appended to those on show (a fill that goes on) are
    // measured at the width those were, and only what comes into sight of them is painted.
    //
    // Wine: meanwhile the list's top item follows the items added or measured (Follow): Wine's list
    // box finds an item's place by adding up the heights of the items from the top one down to it,
    // for every item added or measured, which made a fill of n items take time in n squared.
    class Batch {
    public:
        // All the items to be measured at textWidth (-1: the width the text wraps at now); the
        // starts of long snippets are forgotten.
        explicit Batch(SnippetItemLayout& layout, int textWidth = -1);
        // Items to be appended to those on show, measured at the width those were.
        struct Appending {};
        Batch(SnippetItemLayout& layout, Appending);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // The list was emptied: it shows its first item at the end.
        void FromTheTop() { top_ = 0; }
        // Item index has been added or measured.
        void Follow(int index);
        // Measures the count items about to be added at the width they will have once all are in.
        void MeasureFor(size_t count);

    private:
        void Begin(int textWidth);
        void InvalidateAdded() const;

        SnippetItemLayout& layout_;
        int top_ = 0;
        int firstAdded_ = -1;  // appending: the first item added
    };

private:
    template <typename F>
    auto Measuring(F&& f);
    struct Ellipsized {
        std::u16string shown;  // the start of the text, with the ellipsis
        int lines = 0;         // the lines it takes
    };
    const Ellipsized& EllipsizedItem(int index, const TextMeasurer& m, const ostrel::PrefixLayout& start,
                                     int textHeight);
    int S(int value96) const;
    // The tallest text an item can show below its caption, if it has one.
    int MaxTextHeight(int index) const;
    int CaptionHeight(int index) const;
    // The kept height of the item's snippet at width, or 0; and keeping one.
    UINT KeptHeight(int index, int width) const noexcept;
    void KeepHeight(int index, int width, UINT height) noexcept;

    const SnippetItems& items_;
    HWND list_ = nullptr;
    UINT dpi_ = 96;
    HFONT font_ = nullptr;
    HFONT captionFont_ = nullptr;
    int captionLineHeight_ = 0;
    // The measurer of a batch under way (one DC and font for all of its items).
    std::unique_ptr<TextMeasurer> measurer_;
    int measuredWidth_ = -1;
    // The heights kept of keptSource_'s snippets, by number (0: not measured), at keptWidth_.
    const ostrel::SnippetSource* keptSource_ = nullptr;
    std::vector<uint8_t> keptHeights_;
    int keptWidth_ = -1;
    std::unordered_map<int, Ellipsized> ellipsized_;
};

}  // namespace ostrel::win
