#include "platform/SnippetTooltip.h"

#include "core/SnippetLayout.h"
#include "platform/App.h"

namespace ostrel::win {

namespace {
// The tip's text up to this many units, and its width at 96 DPI.
constexpr size_t kTipUnits = 1000;
constexpr int kTipWidth = 480;
constexpr UINT_PTR kToolId = 1;
}  // namespace

void SnippetTooltip::Attach(HWND list, UINT dpi)
{
    list_ = list;
    dpi_ = dpi;
}

void SnippetTooltip::Detach()
{
    list_ = nullptr;
    tooltip_ = nullptr;  // owned by the list's parent, which is going too
}

void SnippetTooltip::SetDpi(UINT dpi)
{
    dpi_ = dpi;
    if (tooltip_) SetMaxWidth();
}

void SnippetTooltip::SetMaxWidth() const
{
    ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(kTipWidth, dpi_));
}

// Wine: made when it is first needed, not with the list: most lists never need it, and making it
// costs the start-up several milliseconds under Wine.
bool SnippetTooltip::Make()
{
    if (tooltip_) return true;
    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, ::GetParent(list_),
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!tooltip_) {
        ReportUnseen(L"making the snippet list's tooltip", ::GetLastError());
        return false;
    }
    TTTOOLINFOW tool = Tool(RECT{});
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SetMaxWidth();
    return true;
}

bool SnippetTooltip::StandsFor(int item, const RECT& rect) const
{
    return item == item_ && ::EqualRect(&rect, &rect_);
}

// A move onto another item (or the same item moved by a scroll) takes down the tip on show.
void SnippetTooltip::StandFor(int item, const RECT& rect, bool longItem)
{
    item_ = item;
    rect_ = rect;
    const RECT covered = longItem && Make() ? rect : RECT{};
    if (!tooltip_) return;
    ::SendMessageW(tooltip_, TTM_POP, 0, 0);
    TTTOOLINFOW tool = Tool(covered);
    ::SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The tooltip's one tool, over rect of the list.
TTTOOLINFOW SnippetTooltip::Tool(const RECT& rect) const
{
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = list_;
    tool.uId = kToolId;
    tool.rect = rect;
    return tool;
}

bool SnippetTooltip::AsksText(const NMHDR& nm) const
{
    return tooltip_ && nm.hwndFrom == tooltip_ && nm.code == TTN_GETDISPINFOW;
}

void SnippetTooltip::GiveText(NMTTDISPINFOW& info, std::optional<std::u16string_view> text)
{
    text_.clear();
    if (text) text_ = ToW(ostrel::TooltipText(*text, kTipUnits));
    info.lpszText = text_.data();
}

void SnippetTooltip::Relay(UINT msg, WPARAM wp, LPARAM lp) const
{
    if (!tooltip_) return;
    MSG relay{list_, msg, wp, lp, static_cast<DWORD>(::GetMessageTime()), {}};
    ::SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
}

}  // namespace ostrel::win
