#include "platform/SnippetItemLayout.h"

#include "platform/App.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace ostrel::win {

namespace {
// Text margins inside an item, at 96 DPI.
constexpr int kTextMarginX = 6;
constexpr int kTextMarginY = 4;
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr UINT kMeasureFlags = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX;
constexpr UINT kDrawFlags = DT_WORDBREAK | DT_NOPREFIX;
// A list-box item is at most 255 pixels tall on Windows (MEASUREITEMSTRUCT holds a byte's worth,
// LB_SETITEMHEIGHT refuses more), at any DPI. A snippet that needs more shows its start.
constexpr int kMaxItemHeight = 255;
// The first start of a snippet laid out when it is measured: most snippets are shorter.
constexpr size_t kFirstLayoutUnits = 512;
// Wine: how often a batch moves the list's top item along (see Batch).
constexpr int kTopItemStride = 256;
// The long snippets whose shown start is kept, before the cache starts over.
constexpr size_t kEllipsizedKept = 256;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Laying out the text

// The list's font selected into one DC, and the width that text wraps at: what items are
// measured with, and what finds the start that a long snippet shows.
class SnippetItemLayout::TextMeasurer {
public:
    // On a DC of the list's own, released with the measurer.
    TextMeasurer(HWND list, HFONT font, int width)
        : own_(std::in_place, list), dc_(own_->get()), font_(dc_, font), width_(std::max(1, width))
    {
        Init();
    }
    // On a DC that the caller holds (the DC an item is painted in), the font selected until the
    // measurer goes.
    TextMeasurer(HDC dc, HFONT font, int width) : dc_(dc), font_(dc_, font), width_(std::max(1, width)) { Init(); }
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    int Width() const { return width_; }
    void SetWidth(int width) { width_ = std::max(1, width); }
    int LineHeight() const { return lineHeight_; }

    // The height of text wrapped at the width, as drawing lays it out.
    int Height(std::u16string_view text) const
    {
        RECT rc{0, 0, width_, 0};
        ::DrawTextW(dc_, text.empty() ? L"" : W(text.data()), static_cast<int>(text.size()), &rc, kMeasureFlags);
        return rc.bottom;
    }

    // How far the start of text reaches within maxHeight. A huge snippet is never laid out whole:
    // at most as many units as could fill maxHeight at a pixel a character, the rest being out
    // of sight whatever it holds.
    ostrel::PrefixLayout LayOut(std::u16string_view text, int maxHeight) const
    {
        const size_t limit = static_cast<size_t>(maxHeight / lineHeight_ + 1) * static_cast<size_t>(width_ + 2);
        return ostrel::LayOutStart(text, kFirstLayoutUnits, limit, maxHeight,
                                   [this](std::u16string_view start) { return Height(start); });
    }

private:
    void Init()
    {
        TEXTMETRICW tm{};
        ::GetTextMetricsW(dc_, &tm);
        lineHeight_ = std::max(1, static_cast<int>(tm.tmHeight));
    }

    std::optional<ClientDC> own_;
    HDC dc_;
    SelectGuard font_;
    int width_;
    int lineHeight_ = 1;
};

// ---------------------------------------------------------------------------------------------
// The list's fonts, DPI and kept heights

SnippetItemLayout::SnippetItemLayout(const SnippetItems& items) : items_(items) {}

SnippetItemLayout::~SnippetItemLayout() = default;

void SnippetItemLayout::Attach(HWND list, UINT dpi)
{
    list_ = list;
    dpi_ = dpi;
}

int SnippetItemLayout::S(int value96) const
{
    return Scale(value96, dpi_);
}

void SnippetItemLayout::SetFont(HFONT font)
{
    font_ = font;
    measuredWidth_ = -1;
    keptHeights_.clear();
}

void SnippetItemLayout::SetCaptionFont(HFONT font)
{
    captionFont_ = font;
    ClientDC dc(list_);
    SelectGuard selected(dc.get(), font);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc.get(), &tm);
    captionLineHeight_ = static_cast<int>(tm.tmHeight);
    measuredWidth_ = -1;
    keptHeights_.clear();
}

void SnippetItemLayout::SetDpi(UINT dpi)
{
    dpi_ = dpi;
    measuredWidth_ = -1;
    keptHeights_.clear();
}

void SnippetItemLayout::KeepHeights(const ostrel::SnippetSource& source)
{
    keptSource_ = &source;
    keptHeights_.clear();
    keptWidth_ = -1;
}

// ---------------------------------------------------------------------------------------------
// A change of all the items

SnippetItemLayout::Batch::Batch(SnippetItemLayout& layout, int textWidth) : layout_(layout)
{
    layout_.ellipsized_.clear();
    Begin(textWidth >= 0 ? textWidth : layout_.TextWidth());
}

SnippetItemLayout::Batch::Batch(SnippetItemLayout& layout, Appending)
    : layout_(layout), firstAdded_(layout.items_.Count())
{
    Begin(layout_.measuredWidth_ >= 0 ? layout_.measuredWidth_ : layout_.TextWidth());
}

SnippetItemLayout::Batch::~Batch()
{
    const HWND list = layout_.list_;
    layout_.measurer_.reset();
    // Wine: the first item shown as before Follow moved the top item along.
    if (static_cast<int>(::SendMessageW(list, LB_GETTOPINDEX, 0, 0)) != top_)
        ::SendMessageW(list, LB_SETTOPINDEX, top_, 0);
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    if (firstAdded_ < 0)
        ::InvalidateRect(list, nullptr, TRUE);
    else
        InvalidateAdded();
}

// Wine: now and then the top item moves up to the item added or measured (see Batch).
void SnippetItemLayout::Batch::Follow(int index)
{
    if (index % kTopItemStride == kTopItemStride - 1) ::SendMessageW(layout_.list_, LB_SETTOPINDEX, index, 0);
}

// The width they will have: without the room of the vertical scroll bar when so many cannot all
// fit even at one line each. That spares measuring a long list twice when the bar comes at the
// end; a short list whose bar comes or goes is measured again then.
void SnippetItemLayout::Batch::MeasureFor(size_t count)
{
    SnippetItemLayout& l = layout_;
    RECT client{};
    ::GetClientRect(l.list_, &client);
    const int oneLine = l.measurer_->LineHeight() + l.S(2 * kTextMarginY);
    const bool barShown = (::GetWindowLongW(l.list_, GWL_STYLE) & WS_VSCROLL) != 0;
    const bool barNeeded = count > static_cast<size_t>(client.bottom / std::max(1, oneLine));
    const int bar = ::GetSystemMetricsForDpi(SM_CXVSCROLL, l.dpi_);
    int width = l.TextWidth();
    if (barNeeded && !barShown) width -= bar;
    // Snippets whose heights are kept settled at the width they were kept at, with the bar or
    // without it: at the same list width they settle there again, and nothing is measured.
    if (l.items_.source && l.items_.source == l.keptSource_ && !l.keptHeights_.empty()) {
        const int withoutBar = l.TextWidth() + (barShown ? bar : 0);
        if (l.keptWidth_ == withoutBar || l.keptWidth_ == withoutBar - bar) width = l.keptWidth_;
    }
    l.measurer_->SetWidth(width);
    l.measuredWidth_ = l.measurer_->Width();
}

void SnippetItemLayout::Batch::Begin(int textWidth)
{
    const HWND list = layout_.list_;
    top_ = static_cast<int>(::SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    layout_.measurer_ = std::make_unique<TextMeasurer>(list, layout_.font_, textWidth);
    layout_.measuredWidth_ = layout_.measurer_->Width();
}

// The items appended: from the first of them down to the bottom, where that is in sight.
void SnippetItemLayout::Batch::InvalidateAdded() const
{
    const HWND list = layout_.list_;
    RECT first{}, client{};
    if (firstAdded_ >= layout_.items_.Count() ||
        ::SendMessageW(list, LB_GETITEMRECT, firstAdded_, reinterpret_cast<LPARAM>(&first)) == LB_ERR)
        return;
    ::GetClientRect(list, &client);
    client.top = std::max(client.top, first.top);
    if (client.top < client.bottom) ::InvalidateRect(list, &client, TRUE);
}

// ---------------------------------------------------------------------------------------------
// Measuring and drawing

// Calls f with the measurer of the batch under way, or with one made for this call alone.
template <typename F>
auto SnippetItemLayout::Measuring(F&& f)
{
    if (measurer_) return f(*measurer_);
    TextMeasurer measurer(list_, font_, TextWidth());
    return f(measurer);
}

int SnippetItemLayout::TextWidth() const
{
    RECT client{};
    ::GetClientRect(list_, &client);
    return std::max(1, static_cast<int>(client.right) - S(2 * kTextMarginX));
}

int SnippetItemLayout::CaptionHeight(int index) const
{
    return captionFont_ && !items_.Caption(index).empty() ? captionLineHeight_ : 0;
}

int SnippetItemLayout::MaxTextHeight(int index) const
{
    return kMaxItemHeight - S(2 * kTextMarginY) - CaptionHeight(index);
}

UINT SnippetItemLayout::ItemHeight(int index)
{
    if (!items_.Has(index)) return 0;
    return Measuring([&](const TextMeasurer& m) {
        if (const UINT kept = KeptHeight(index, m.Width())) return kept;
        const std::u16string_view text = items_.Text(index);
        const int maxText = MaxTextHeight(index);
        const int textHeight = m.LayOut(text, maxText).height;
        // The caption, the text and the margins, up to the tallest item there is; what does not
        // fit is drawn as a start and an ellipsis (DrawItem).
        const auto height =
            static_cast<UINT>(CaptionHeight(index) + std::min(textHeight, maxText) + S(2 * kTextMarginY));
        KeepHeight(index, m.Width(), height);
        return height;
    });
}

bool SnippetItemLayout::ShowsWholeText(int index)
{
    const std::u16string_view text = items_.Text(index);
    return Measuring([&](const TextMeasurer& m) { return m.LayOut(text, MaxTextHeight(index)).whole; });
}

UINT SnippetItemLayout::KeptHeight(int index, int width) const noexcept
{
    if (!items_.source || items_.source != keptSource_ || width != keptWidth_) return 0;
    const size_t snippet = items_.Snippet(index);
    return snippet < keptHeights_.size() ? keptHeights_[snippet] : 0;
}

void SnippetItemLayout::KeepHeight(int index, int width, UINT height) noexcept
{
    if (!items_.source || items_.source != keptSource_ || height > static_cast<UINT>(kMaxItemHeight)) return;
    const size_t snippet = items_.Snippet(index);
    try {
        if (width != keptWidth_) {
            keptHeights_.clear();
            keptWidth_ = width;
        }
        if (snippet >= keptHeights_.size()) keptHeights_.resize(snippet + 1);
    } catch (...) {
        return;  // not kept: measured again the next time
    }
    keptHeights_[snippet] = static_cast<uint8_t>(height);
}

// The start of a snippet too long for its item, with the ellipsis, in as many whole lines as fit
// into textHeight. Kept for the items drawn since the last fill or re-measure: finding it takes
// a dozen layouts.
const SnippetItemLayout::Ellipsized& SnippetItemLayout::EllipsizedItem(int index, const TextMeasurer& m,
                                                                       const ostrel::PrefixLayout& start,
                                                                       int textHeight)
{
    auto found = ellipsized_.find(index);
    if (found != ellipsized_.end()) return found->second;
    if (ellipsized_.size() >= kEllipsizedKept) ellipsized_.clear();  // scrolled through many: start over
    const std::u16string_view text = items_.Text(index);
    const int lines = std::max(1, std::min({textHeight, start.height, MaxTextHeight(index)}) / m.LineHeight());
    const int room = lines * m.LineHeight();
    std::u16string shown = ostrel::EllipsizedStart(
        text.substr(0, start.length), [&](std::u16string_view candidate) { return m.Height(candidate) <= room; });
    return ellipsized_.emplace(index, Ellipsized{std::move(shown), lines}).first->second;
}

void SnippetItemLayout::DrawItem(HDC dc, int index, const RECT& rect, bool selected)
{
    // The fill, a silver separator on the item's bottom pixel row, and the text wrapped inside the
    // margins. The focus rectangle comes on top (OnDrawItem).
    COLORREF fill = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    COLORREF ink = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    UniqueBrush brush(::CreateSolidBrush(fill));
    ::FillRect(dc, &rect, brush.get());

    UniquePen pen(::CreatePen(PS_SOLID, 1, kSilver));
    {
        SelectGuard p(dc, pen.get());
        ::MoveToEx(dc, rect.left, rect.bottom - 1, nullptr);
        ::LineTo(dc, rect.right, rect.bottom - 1);
    }

    if (!items_.Has(index)) return;
    const std::u16string_view text = items_.Text(index);
    RECT rc{rect.left + S(kTextMarginX), rect.top + S(kTextMarginY), rect.right - S(kTextMarginX),
            rect.bottom - S(kTextMarginY)};
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    if (const int captionHeight = CaptionHeight(index)) {
        // The caption in grey (in the highlight's text colour on a selected item, where grey
        // would not be read), on one line, cut with an ellipsis.
        const std::u16string_view caption = items_.Caption(index);
        RECT line{rc.left, rc.top, rc.right, rc.top + captionHeight};
        SelectGuard captionFont(dc, captionFont_);
        COLORREF oldInk = ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT));
        ::DrawTextW(dc, W(caption.data()), static_cast<int>(caption.size()), &line,
                    DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        ::SetTextColor(dc, oldInk);
        rc.top += captionHeight;
    }
    // The layout decides, not the item's height: an item of the tallest height may show all of
    // its text or only the start. One that cannot show all shows the start that fits in whole
    // lines, its last line ending in an ellipsis.
    const TextMeasurer m(dc, font_, rc.right - rc.left);
    const ostrel::PrefixLayout start = m.LayOut(text, MaxTextHeight(index));
    std::u16string_view shown = text;
    if (!start.whole) {
        const Ellipsized& e = EllipsizedItem(index, m, start, rc.bottom - rc.top);
        shown = e.shown;
        rc.bottom = std::min(rc.bottom, rc.top + e.lines * m.LineHeight());
    }
    COLORREF oldInk = ::SetTextColor(dc, ink);
    ::DrawTextW(dc, shown.empty() ? L"" : W(shown.data()), static_cast<int>(shown.size()), &rc, kDrawFlags);
    ::SetTextColor(dc, oldInk);
    ::SetBkMode(dc, oldMode);
}

}  // namespace ostrel::win
