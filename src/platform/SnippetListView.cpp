#include "platform/SnippetListView.h"

#include "core/DragGesture.h"
#include "platform/App.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ostrel::win {

namespace {
// Text margins inside an item, at 96 DPI.
constexpr int kTextMarginX = 6;
constexpr int kTextMarginY = 4;
// Where a menu asked for from the keyboard goes: this far into the selected item, at 96 DPI.
constexpr int kMenuOffset = 8;
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr UINT kMeasureFlags = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX;
constexpr UINT kDrawFlags = DT_WORDBREAK | DT_NOPREFIX;
// A list-box item is at most 255 pixels tall on Windows (MEASUREITEMSTRUCT holds a byte's worth,
// LB_SETITEMHEIGHT refuses more), at any DPI. A snippet that needs more shows its start.
constexpr int kMaxItemHeight = 255;
// The first start of a snippet laid out when it is measured: most snippets are shorter.
constexpr size_t kFirstLayoutUnits = 512;
// How often a fill or a re-measure moves the list's top item along (see Update).
constexpr int kTopItemStride = 256;
// The long snippets whose shown start is kept, before the cache starts over.
constexpr size_t kEllipsizedKept = 256;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Laying out the text

// The list's font selected into one DC, and the width that text wraps at: what items are
// measured with, and what finds the start that a long snippet shows.
class SnippetListView::TextMeasurer {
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

// Around every change of all the items (a fill, a re-measure): redraw off and one measurer for
// the lot; at the end, the first item shown as before, redraw on and the list painted afresh,
// then the items fitted to the width the list has now (the scroll bar may have come or gone).
// The end runs on every path. Items appended to those on show (a fill that goes on) are measured
// at the width those were, and only what comes into sight of them is painted.
//
// Meanwhile the list's top item follows the items added or measured (Follow): Wine's list box
// finds an item's place by adding up the heights of the items from the top one down to it, for
// every item added or measured, which made a fill of n items take time in n squared.
class SnippetListView::Update {
public:
    explicit Update(SnippetListView& view, int textWidth = -1) : view_(view)
    {
        view_.tip_.Reset();
        view_.ellipsized_.clear();
        Begin(textWidth >= 0 ? textWidth : view_.TextWidth());
    }
    struct Appending {};
    Update(SnippetListView& view, Appending) : view_(view), firstAdded_(view.Count())
    {
        Begin(view_.measuredWidth_ >= 0 ? view_.measuredWidth_ : view_.TextWidth());
    }
    ~Update()
    {
        view_.measurer_.reset();
        if (static_cast<int>(::SendMessageW(view_.hwnd_, LB_GETTOPINDEX, 0, 0)) != top_)
            ::SendMessageW(view_.hwnd_, LB_SETTOPINDEX, top_, 0);
        ::SendMessageW(view_.hwnd_, WM_SETREDRAW, TRUE, 0);
        if (firstAdded_ < 0)
            ::InvalidateRect(view_.hwnd_, nullptr, TRUE);
        else
            InvalidateAdded();
        view_.FitItemsToWidth();
    }
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

    // The list was emptied: it shows its first item at the end.
    void FromTheTop() { top_ = 0; }

    // Item index has been added or measured: now and then the top item moves up to it.
    void Follow(int index)
    {
        if (index % kTopItemStride == kTopItemStride - 1) ::SendMessageW(view_.hwnd_, LB_SETTOPINDEX, index, 0);
    }

    // Measures the count items about to be added at the width they will have once all are in:
    // without the room of the vertical scroll bar when so many cannot all fit even at one line
    // each. That spares measuring a long list twice when the bar comes at the end; a short list
    // whose bar comes or goes is measured again then.
    void MeasureFor(size_t count)
    {
        RECT client{};
        ::GetClientRect(view_.hwnd_, &client);
        const int oneLine = view_.measurer_->LineHeight() + view_.S(2 * kTextMarginY);
        const bool barShown = (::GetWindowLongW(view_.hwnd_, GWL_STYLE) & WS_VSCROLL) != 0;
        const bool barNeeded = count > static_cast<size_t>(client.bottom / std::max(1, oneLine));
        const int bar = ::GetSystemMetricsForDpi(SM_CXVSCROLL, view_.dpi_);
        int width = view_.TextWidth();
        if (barNeeded && !barShown) width -= bar;
        // Snippets whose heights are kept settled at the width they were kept at, with the bar or
        // without it: at the same list width they settle there again, and nothing is measured.
        if (view_.source_ && view_.source_ == view_.keptSource_ && !view_.keptHeights_.empty()) {
            const int withoutBar = view_.TextWidth() + (barShown ? bar : 0);
            if (view_.keptWidth_ == withoutBar || view_.keptWidth_ == withoutBar - bar) width = view_.keptWidth_;
        }
        view_.measurer_->SetWidth(width);
        view_.measuredWidth_ = view_.measurer_->Width();
    }

private:
    void Begin(int textWidth)
    {
        top_ = static_cast<int>(::SendMessageW(view_.hwnd_, LB_GETTOPINDEX, 0, 0));
        ::SendMessageW(view_.hwnd_, WM_SETREDRAW, FALSE, 0);
        view_.measurer_ = std::make_unique<TextMeasurer>(view_.hwnd_, view_.font_, textWidth);
        view_.measuredWidth_ = view_.measurer_->Width();
    }

    // The items appended: from the first of them down to the bottom, where that is in sight.
    void InvalidateAdded() const
    {
        RECT first{}, client{};
        if (firstAdded_ >= view_.Count() ||
            ::SendMessageW(view_.hwnd_, LB_GETITEMRECT, firstAdded_, reinterpret_cast<LPARAM>(&first)) == LB_ERR)
            return;
        ::GetClientRect(view_.hwnd_, &client);
        client.top = std::max(client.top, first.top);
        if (client.top < client.bottom) ::InvalidateRect(view_.hwnd_, &client, TRUE);
    }

    SnippetListView& view_;
    int top_ = 0;
    int firstAdded_ = -1;  // appending: the first item added
};

// Calls f with the measurer of the update under way, or with one made for this call alone.
template <typename F>
auto SnippetListView::Measuring(F&& f)
{
    if (measurer_) return f(*measurer_);
    TextMeasurer measurer(hwnd_, font_, TextWidth());
    return f(measurer);
}

// ---------------------------------------------------------------------------------------------
// Making and filling

SnippetListView::SnippetListView() = default;

SnippetListView::~SnippetListView()
{
    // The list box normally goes with its parent first; one that outlives the view gets its own
    // window procedure back, so that no message reaches the view after it is gone.
    if (hwnd_ && listBoxProc_) {
        ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listBoxProc_));
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    }
}

HWND SnippetListView::Create(HWND parent, int id, UINT dpi, Events events)
{
    events_ = std::move(events);
    dpi_ = dpi;
    hwnd_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS |
                                  LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return nullptr;
    tip_.Attach(hwnd_, dpi);
    // Subclassed the classic way, the view in the list box's user data: SetWindowSubclass keeps
    // its data in a window property, which Wine fetches from its server for every message (some
    // 50 us each), and a fill sends the list a message or two per snippet.
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    listBoxProc_ =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
    return hwnd_;
}

int SnippetListView::S(int value96) const
{
    return Scale(value96, dpi_);
}

void SnippetListView::SetFont(HFONT font)
{
    font_ = font;
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    measuredWidth_ = -1;
    keptHeights_.clear();
}

void SnippetListView::SetCaptionFont(HFONT font)
{
    captionFont_ = font;
    ClientDC dc(hwnd_);
    SelectGuard selected(dc.get(), font);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc.get(), &tm);
    captionLineHeight_ = static_cast<int>(tm.tmHeight);
    measuredWidth_ = -1;
    keptHeights_.clear();
}

void SnippetListView::SetDpi(UINT dpi)
{
    dpi_ = dpi;
    tip_.SetDpi(dpi);
    measuredWidth_ = -1;
    keptHeights_.clear();
}

void SnippetListView::Clear()
{
    tip_.Reset();
    ellipsized_.clear();
    ::SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0);
    items_.clear();
    source_ = nullptr;
    gesture_.Reset();
}

void SnippetListView::KeepHeights(const ostrel::SnippetSource& source)
{
    keptSource_ = &source;
    keptHeights_.clear();
    keptWidth_ = -1;
}

SnippetListView::Fill::Fill(SnippetListView& view, const ostrel::SnippetSource& source)
    : view_(view), update_(std::make_unique<Update>(view))
{
    // Emptied first: whatever happens later, nothing of what was shown before remains.
    view_.Clear();
    view_.source_ = &source;
    update_->FromTheTop();
}

SnippetListView::Fill::Fill(SnippetListView& view)
    : view_(view), update_(std::make_unique<Update>(view, Update::Appending{}))
{
    if (!view_.source_) throw std::logic_error("no fill to go on with");
}

SnippetListView::Fill::~Fill() = default;

void SnippetListView::Fill::Reserve(size_t count)
{
    // Room for every item at once (an item keeps a character or two, see Add), and the items
    // measured at the width they will have with all of them in the list.
    ::SendMessageW(view_.hwnd_, LB_INITSTORAGE, count, static_cast<LPARAM>(count * 3 * sizeof(wchar_t)));
    view_.items_.reserve(view_.items_.size() + count);
    update_->MeasureFor(count);
}

void SnippetListView::Fill::Add(size_t snippet)
{
    // The list box keeps only the first character, which its own search by a typed letter looks
    // at; every other reader of an item's text is given the snippet (ListProc).
    const std::u16string_view text = view_.source_->Text(snippet);
    wchar_t key[3]{};
    const size_t n = ostrel::WholeCharacters(text, 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), key);
    // The mapping first: the list box measures the item as it adds it.
    view_.items_.push_back(static_cast<uint32_t>(snippet));
    const LRESULT added = ::SendMessageW(view_.hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
    if (added < 0) {
        view_.items_.pop_back();
        throw std::bad_alloc();
    }
    update_->Follow(static_cast<int>(added));
    addedHeight_ += static_cast<int>(::SendMessageW(view_.hwnd_, LB_GETITEMHEIGHT, added, 0));
}

bool SnippetListView::Fill::Screenful() const
{
    RECT client{};
    ::GetClientRect(view_.hwnd_, &client);
    return addedHeight_ >= client.bottom;
}

int SnippetListView::Count() const
{
    return static_cast<int>(items_.size());
}

std::u16string_view SnippetListView::TextOf(int index) const
{
    return source_->Text(items_[static_cast<size_t>(index)]);
}

std::optional<std::u16string_view> SnippetListView::ItemText(int index) const
{
    if (index < 0 || index >= Count() || !source_) return std::nullopt;
    return TextOf(index);
}

std::u16string SnippetListView::ItemFilePath(int index) const
{
    if (index < 0 || index >= Count() || !source_) return {};
    return source_->FilePath(Snippet(index));
}

int SnippetListView::Selected() const
{
    const LRESULT selected = ::SendMessageW(hwnd_, LB_GETCURSEL, 0, 0);
    return selected == LB_ERR || selected >= Count() ? -1 : static_cast<int>(selected);
}

void SnippetListView::Select(int index)
{
    ::SendMessageW(hwnd_, LB_SETCURSEL, index, 0);
}

// ---------------------------------------------------------------------------------------------
// Measuring and drawing

// The width that item texts wrap at: the list's client width (less the vertical scroll bar while
// that is shown) less the margins.
int SnippetListView::TextWidth() const
{
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    return std::max(1, static_cast<int>(client.right) - S(2 * kTextMarginX));
}

std::u16string_view SnippetListView::CaptionOf(int index) const
{
    return source_->Caption(items_[static_cast<size_t>(index)]);
}

int SnippetListView::CaptionHeight(int index) const
{
    return captionFont_ && !CaptionOf(index).empty() ? captionLineHeight_ : 0;
}

int SnippetListView::MaxTextHeight(int index) const
{
    return kMaxItemHeight - S(2 * kTextMarginY) - CaptionHeight(index);
}

bool SnippetListView::OnMeasureItem(MEASUREITEMSTRUCT& mis)
{
    if (!hwnd_ || mis.CtlID != static_cast<UINT>(::GetDlgCtrlID(hwnd_))) return false;
    // A failure leaves the list box's own item height: one line of its font.
    const int index = static_cast<int>(mis.itemID);
    UINT height = 0;
    if (Quietly(L"measuring", index, [&] { MeasureItem(index, height); }) && height) mis.itemHeight = height;
    return true;
}

bool SnippetListView::OnDrawItem(const DRAWITEMSTRUCT& dis)
{
    if (!hwnd_ || dis.hwndItem != hwnd_) return false;
    // A failure leaves the item drawn empty: its fill and separator come first.
    const int index = static_cast<int>(dis.itemID);
    const bool redrawn = dis.itemID != static_cast<UINT>(-1) && (dis.itemAction & (ODA_DRAWENTIRE | ODA_SELECT));
    if (redrawn)
        Quietly(L"drawing", index, [&] { DrawItem(dis.hDC, index, dis.rcItem, (dis.itemState & ODS_SELECTED) != 0); });
    // The item with the keyboard focus (the first place of an empty list) carries the dotted focus
    // rectangle while the list has the focus, so that a keyboard user sees where it is even with
    // nothing selected. It is drawn by inverting: a focus change alone inverts it again, a redrawn
    // item gets it anew. Hidden while the system hides focus cues (until a key is used).
    const bool focused = (dis.itemState & ODS_FOCUS) && !(dis.itemState & ODS_NOFOCUSRECT);
    if ((dis.itemAction & ODA_FOCUS) ? !(dis.itemState & ODS_NOFOCUSRECT) : (redrawn && focused)) {
        // Inside the item, above its separator.
        RECT rect = dis.rcItem;
        rect.bottom = std::max(rect.top, rect.bottom - 1);
        ::DrawFocusRect(dis.hDC, &rect);
    }
    return true;
}

void SnippetListView::MeasureItem(int index, UINT& height)
{
    if (!ItemText(index)) return;
    Measuring([&](const TextMeasurer& m) {
        if (const UINT kept = KeptHeight(index, m.Width())) {
            height = kept;
            return;
        }
        const std::u16string_view text = TextOf(index);
        const int maxText = MaxTextHeight(index);
        const int textHeight = m.LayOut(text, maxText).height;
        // The caption, the text and the margins, up to the tallest item there is; what does not
        // fit is drawn as a start and an ellipsis (DrawItem).
        height = static_cast<UINT>(CaptionHeight(index) + std::min(textHeight, maxText) + S(2 * kTextMarginY));
        KeepHeight(index, m.Width(), height);
    });
}

UINT SnippetListView::KeptHeight(int index, int width) const noexcept
{
    if (!source_ || source_ != keptSource_ || width != keptWidth_) return 0;
    const size_t snippet = items_[static_cast<size_t>(index)];
    return snippet < keptHeights_.size() ? keptHeights_[snippet] : 0;
}

void SnippetListView::KeepHeight(int index, int width, UINT height) noexcept
{
    if (!source_ || source_ != keptSource_ || height > static_cast<UINT>(kMaxItemHeight)) return;
    const size_t snippet = items_[static_cast<size_t>(index)];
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
const SnippetListView::Ellipsized& SnippetListView::EllipsizedItem(int index, const TextMeasurer& m,
                                                                   const ostrel::PrefixLayout& start, int textHeight)
{
    auto found = ellipsized_.find(index);
    if (found != ellipsized_.end()) return found->second;
    if (ellipsized_.size() >= kEllipsizedKept) ellipsized_.clear();  // scrolled through many: start over
    const std::u16string_view text = TextOf(index);
    const int lines = std::max(1, std::min({textHeight, start.height, MaxTextHeight(index)}) / m.LineHeight());
    const int room = lines * m.LineHeight();
    std::u16string shown = ostrel::EllipsizedStart(
        text.substr(0, start.length), [&](std::u16string_view candidate) { return m.Height(candidate) <= room; });
    return ellipsized_.emplace(index, Ellipsized{std::move(shown), lines}).first->second;
}

void SnippetListView::DrawItem(HDC dc, int index, const RECT& rect, bool selected)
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

    if (!ItemText(index)) return;
    const std::u16string_view text = TextOf(index);
    RECT rc{rect.left + S(kTextMarginX), rect.top + S(kTextMarginY), rect.right - S(kTextMarginX),
            rect.bottom - S(kTextMarginY)};
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    if (const int captionHeight = CaptionHeight(index)) {
        // The caption in grey (in the highlight's text colour on a selected item, where grey
        // would not be read), on one line, cut with an ellipsis.
        const std::u16string_view caption = CaptionOf(index);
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

// Items are measured when they are added, at the width the list has then. When that width
// changes (the palette resized, the splitter moved, the scroll bar come or gone) or the font
// does (a change of DPI), every item is measured again, so that wrapped text is neither cut nor
// followed by a gap. Measuring again can bring or take the scroll bar, and with it change the
// width once more: a second round settles it.
void SnippetListView::FitItemsToWidth() noexcept
{
    if (fitting_ || !hwnd_) return;  // the round under way looks at the width again
    if (::SendMessageW(hwnd_, LB_GETCOUNT, 0, 0) <= 0) {
        measuredWidth_ = TextWidth();  // nothing to measure (the palette being made, an empty category)
        return;
    }
    fitting_ = true;
    for (int round = 0; round < 3 && TextWidth() != measuredWidth_; ++round)
        Quietly(L"measuring", -1, [&] { RemeasureItems(TextWidth()); });
    fitting_ = false;
}

void SnippetListView::RemeasureItems(int textWidth)
{
    Update update(*this, textWidth);
    const int count = static_cast<int>(::SendMessageW(hwnd_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        UINT height = 0;
        MeasureItem(i, height);
        if (height) ::SendMessageW(hwnd_, LB_SETITEMHEIGHT, i, static_cast<LPARAM>(height));
        update.Follow(i);
    }
}

int SnippetListView::ItemAt(int x, int y) const
{
    LRESULT hit = ::SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
    int i = static_cast<int>(LOWORD(hit));
    RECT item{};
    bool onItem = HIWORD(hit) == 0 &&
                  ::SendMessageW(hwnd_, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&item)) != LB_ERR &&
                  ::PtInRect(&item, POINT{x, y});
    return onItem ? i : -1;
}

// ---------------------------------------------------------------------------------------------
// The tooltip of a long snippet

// The tooltip's tool follows the pointer from item to item; it covers an item that cannot show its
// whole text, and nothing otherwise.
void SnippetListView::TrackTip(int x, int y)
{
    const int item = ItemAt(x, y);
    RECT rect{};
    if (item >= 0) ::SendMessageW(hwnd_, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&rect));
    if (tip_.StandsFor(item, rect)) return;
    bool longItem = false;
    if (ItemText(item)) {
        const std::u16string_view text = TextOf(item);
        longItem = !Measuring([&](const TextMeasurer& m) { return m.LayOut(text, MaxTextHeight(item)).whole; });
    }
    tip_.StandFor(item, rect, longItem);
}

// ---------------------------------------------------------------------------------------------
// The drag gesture

void SnippetListView::Press(bool left, int x, int y)
{
    const int item = ItemAt(x, y);
    if (gesture_.Press(left, x, y, ItemText(item))) Select(item);
}

void SnippetListView::Move(int x, int y)
{
    // The gesture is over before the drag starts: the drag is modal, and a new press is needed for
    // the next one.
    if (gesture_.Move(x, y, dpi_) && events_.dragStarted) events_.dragStarted(gesture_.Text());
}

void SnippetListView::Release()
{
    gesture_.Release();
}

// ---------------------------------------------------------------------------------------------
// The menu of an item

// WM_CONTEXTMENU of the list: from the mouse, the item under the pointer, with the menu at it;
// from the keyboard (at is -1, -1), the selected item, with the menu at its top left corner (or
// at the list's, when the item is scrolled out of sight). Nothing beside the items.
void SnippetListView::ContextMenu(LPARAM at)
{
    if (!events_.contextMenu) return;
    const POINT screen{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    POINT point{};  // in the list's client area
    int item;
    if (screen.x == -1 && screen.y == -1) {
        item = Selected();
        if (item < 0) return;
        RECT client{}, rect{};
        ::GetClientRect(hwnd_, &client);
        point = POINT{S(kMenuOffset), S(kMenuOffset)};
        if (::SendMessageW(hwnd_, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&rect)) != LB_ERR &&
            rect.top >= client.top && rect.top < client.bottom)
            point.y = rect.top + S(kMenuOffset);
    } else {
        point = screen;
        ::ScreenToClient(hwnd_, &point);
        item = ItemAt(point.x, point.y);
        if (item < 0) return;
    }
    ::ClientToScreen(hwnd_, &point);
    events_.contextMenu(item, point);
}

// ---------------------------------------------------------------------------------------------
// The subclass

// LB_GETTEXTLEN and LB_GETTEXT of an item, answered with the snippet: the text as the list box
// itself would answer if it held the whole text.
LRESULT SnippetListView::AnswerItemText(UINT msg, int index, wchar_t* buffer) const
{
    const std::u16string_view text = TextOf(index);
    if (msg == LB_GETTEXT) {
        if (!buffer) return LB_ERR;
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = L'\0';
    }
    return static_cast<LRESULT>(text.size());
}

// The list stays a list box, subclassed for the texts of its items, Enter, the mouse gesture,
// the tooltip and its width. The list box goes with its parent's window, before the view.
LRESULT CALLBACK SnippetListView::ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* self = reinterpret_cast<SnippetListView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        const WNDPROC proc = self->listBoxProc_;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        self->tip_.Detach();
        return ::CallWindowProcW(proc, hwnd, msg, wp, lp);
    }
    // What the list box does not do itself.
    switch (msg) {
        case LB_GETTEXTLEN:
        case LB_GETTEXT:
            // An item's text, for the program and for outside readers (screen readers): the
            // snippet, which the list box does not hold.
            if (self->ItemText(static_cast<int>(wp)))
                return self->AnswerItemText(msg, static_cast<int>(wp), reinterpret_cast<wchar_t*>(lp));
            break;
        case WM_GETDLGCODE: {
            // Enter is the list's own (it inserts the selected snippet), not the dialog's default
            // button's; every other key goes where it went before.
            LRESULT code = ::CallWindowProcW(self->listBoxProc_, hwnd, msg, wp, lp);
            const auto* m = reinterpret_cast<const MSG*>(lp);
            if (m && (m->message == WM_KEYDOWN || m->message == WM_CHAR) && m->wParam == VK_RETURN)
                code |= DLGC_WANTMESSAGE;
            return code;
        }
        case WM_KEYDOWN:
            if (wp == VK_RETURN) {
                // Only the press itself: the repeats of a held Enter are no new command.
                if (self->events_.enter && !IsRepeatedKeyDown(lp)) Guarded([&] { self->events_.enter(); });
                return 0;
            }
            break;
        case WM_CHAR:
        case WM_IME_CHAR:  // a character the IME committed, which the control may read itself
            // The character of Enter would otherwise look for an item starting with a line break.
            if (wp == L'\r') return 0;
            if (self->events_.typed && IsTypedForSearch(wp)) {
                Guarded([&] { self->events_.typed(static_cast<wchar_t>(wp)); });
                return 0;
            }
            break;
        case WM_CONTEXTMENU:
            // The list's own: the list box would hand it to the palette.
            Guarded([&] { self->ContextMenu(lp); });
            return 0;
        case WM_NOTIFY: {
            if (self->tip_.AsksText(*reinterpret_cast<const NMHDR*>(lp))) {
                const int item = self->tip_.Item();
                Quietly(L"the tooltip", item,
                        [&] { self->tip_.GiveText(*reinterpret_cast<NMTTDISPINFOW*>(lp), self->ItemText(item)); });
                return 0;
            }
            break;
        }
    }
    // The list box does its own selecting, scrolling and sizing first; the view then sees the
    // event.
    LRESULT result = ::CallWindowProcW(self->listBoxProc_, hwnd, msg, wp, lp);
    if (!self->hwnd_) return result;
    const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
    const Events& ev = self->events_;
    switch (msg) {
        case WM_SIZE:
            self->FitItemsToWidth();
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            const bool left = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
            Guarded([&] { ev.mouseDown ? ev.mouseDown(left, x, y) : self->Press(left, x, y); });
            break;
        }
        case WM_MOUSEMOVE:
            Quietly(L"the tooltip", -1, [&] { self->TrackTip(x, y); });
            Guarded([&] { ev.mouseMove ? ev.mouseMove(x, y) : self->Move(x, y); });
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            Guarded([&] { ev.mouseUp ? ev.mouseUp() : self->Release(); });
            break;
    }
    // The tooltip sees the mouse's messages after its tool has been moved for them (TrackTip).
    if (self->hwnd_ && (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST)) self->tip_.Relay(msg, wp, lp);
    return result;
}

}  // namespace ostrel::win
