#pragma once
// The tooltip of a long snippet: over an item of the snippet list that shows only the start of its
// snippet, the tip holds the text (up to 1,000 units, ending in an ellipsis when cut) while the
// pointer rests there. One tool over the list stands for the item under the pointer: the list
// moves it as the pointer goes (StandFor), answers its request for the text with the snippet
// (GiveText), and passes it the mouse's messages after moving it for them (Relay).
//
// The tooltip's window is owned by the list's parent and goes with it, as the list does.
#include "platform/Win.h"

#include <commctrl.h>

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::win {

class SnippetTooltip {
public:
    SnippetTooltip() = default;
    SnippetTooltip(const SnippetTooltip&) = delete;
    SnippetTooltip& operator=(const SnippetTooltip&) = delete;

    // The list the tooltip stands over, and its DPI; the tooltip's window is not made yet.
    void Attach(HWND list, UINT dpi);
    // The list's window is going, and with its parent the tooltip's: nothing is sent to either.
    void Detach();
    void SetDpi(UINT dpi);

    // Whether the tool stands for item at rect of the list already: a move within it, nothing to do.
    bool StandsFor(int item, const RECT& rect) const;
    // The tip on show taken down, and the tool standing for item at rect of the list (-1: none).
    // longItem: the item does not show its whole text, and the tool covers rect, so that a rest on
    // it brings the tip; otherwise it covers nothing.
    void StandFor(int item, const RECT& rect, bool longItem);
    // The tool stands for nothing: the items are about to change.
    void Reset() { StandFor(-1, RECT{}, false); }
    // The item the tool stands for, or -1.
    int Item() const { return item_; }

    // Whether a WM_NOTIFY the list got is the tooltip asking for its text.
    bool AsksText(const NMHDR& nm) const;
    // The answer: the tip shows text (the snippet of Item(), or nothing when it is gone), bounded
    // in length.
    void GiveText(NMTTDISPINFOW& info, std::optional<std::u16string_view> text);

    // A mouse message of the list, for the tooltip to see.
    void Relay(UINT msg, WPARAM wp, LPARAM lp) const;

private:
    bool Make();
    TTTOOLINFOW Tool(const RECT& rect) const;
    void SetMaxWidth() const;

    HWND list_ = nullptr;
    UINT dpi_ = 96;
    HWND tooltip_ = nullptr;
    int item_ = -1;  // the item the tool stands for, at rect_ in the list
    RECT rect_{};
    std::wstring text_;  // the text of the tip on show
};

}  // namespace ostrel::win
