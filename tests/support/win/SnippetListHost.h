#pragma once
// A window that hosts the snippet list view over a real list box, with snippets made in memory:
// it passes the list its measuring and drawing, as the palette does, and records what the list
// reports.
#include "core/SnippetList.h"
#include "platform/SnippetListView.h"
#include "platform/Window.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::test {

class SnippetListHost final : public ostrel::win::Window {
public:
    static constexpr int kListId = 9;

    explicit SnippetListHost(std::vector<std::u16string> texts)
    {
        for (auto& t : texts) snippets.Add(std::move(t));
        ostrel::win::RegisterWindowClass({.name = L"OstrelTestListHost"});
        Create(0, L"OstrelTestListHost", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 600, nullptr, nullptr);
        ostrel::win::SnippetListView::Events events;
        events.dragStarted = [this](const std::u16string& text) { drags.push_back(text); };
        events.enter = [this] { ++enters; };
        list.Create(Hwnd(), kListId, 96, std::move(events));
        ::SetWindowPos(list.Hwnd(), nullptr, 0, 0, 300, 500, SWP_NOZORDER);
        font_.reset(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
        list.SetFont(font_.get());
    }
    ~SnippetListHost()
    {
        (void)font_.release();  // a stock object
        Destroy();
    }

    // The list shows exactly these snippets, in this order.
    void Show(const std::vector<size_t>& items)
    {
        ostrel::win::SnippetListView::Fill fill(list, snippets);
        fill.Reserve(items.size());
        for (size_t i : items) fill.Add(i);
    }

    LRESULT TextLength(int item) const { return ::SendMessageW(list.Hwnd(), LB_GETTEXTLEN, item, 0); }
    std::wstring Text(int item) const
    {
        std::wstring text(static_cast<size_t>(std::max<LRESULT>(0, TextLength(item))) + 1, L'\0');
        text.resize(
            static_cast<size_t>(::SendMessageW(list.Hwnd(), LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()))));
        return text;
    }
    int Height(int item) const { return static_cast<int>(::SendMessageW(list.Hwnd(), LB_GETITEMHEIGHT, item, 0)); }
    RECT ItemRect(int item) const
    {
        RECT r{};
        ::SendMessageW(list.Hwnd(), LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    void Mouse(UINT msg, int x, int y) const
    {
        ::SendMessageW(list.Hwnd(), msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }

    ostrel::SnippetList snippets;
    ostrel::win::SnippetListView list;
    std::vector<std::u16string> drags;
    int enters = 0;

private:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        switch (msg) {
            case WM_MEASUREITEM:
                if (list.OnMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp))) return TRUE;
                break;
            case WM_DRAWITEM:
                if (list.OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) return TRUE;
                break;
        }
        return DefaultHandling(msg, wp, lp);
    }

    ostrel::win::UniqueFont font_;
};

// A snippet of that many numbered lines and a last one, "end".
inline std::u16string LongSnippet(int lines)
{
    std::u16string text;
    for (int i = 1; i <= lines; ++i)
        text += u"line " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"\r\n";
    return text + u"end";
}

}  // namespace ostrel::test
