#pragma once
// The search box: a standard edit with a cue, and a label beside it for what the search found.
// It reports the text the user committed (never a composition the IME still holds open) and the
// keys that leave it; everything else is the edit's own.
#include "platform/Win.h"

#include <functional>
#include <string>

namespace ostrel::win {

class SearchBox {
public:
    struct Events {
        // The text changed: typed, pasted, deleted or cleared with Escape; reported once the IME
        // has committed it, not while a composition is open.
        std::function<void()> changed;
        // Down or Enter, with no composition open: to the results.
        std::function<void()> toResults;
        // Escape in an empty box.
        std::function<void()> escape;
    };

    SearchBox() = default;
    SearchBox(const SearchBox&) = delete;
    SearchBox& operator=(const SearchBox&) = delete;

    // Makes the edit (boxId) and the label (labelId) as children of parent, which passes on the
    // edit's WM_COMMAND (OnCommand). They go with their parent.
    void Create(HWND parent, int boxId, int labelId, const wchar_t* cue, Events events);
    HWND Hwnd() const { return box_; }
    HWND LabelHwnd() const { return label_; }
    void SetFont(HFONT font);

    // The text in the box.
    std::u16string Text() const;
    // Empties the box without reporting it (the caller knows).
    void Clear();
    // Puts the focus in the box, the caret at the end, and types ch there when it is not 0.
    void Focus(wchar_t ch);
    // Whether the IME holds a composition open in the box.
    bool Composing() const { return composing_; }

    // The label's text (what was found, or that the library is being read).
    void SetLabel(const std::u16string& text);

    // The parent's WM_COMMAND; true when it was the box's.
    bool OnCommand(WPARAM wp, LPARAM lp);

private:
    static LRESULT CALLBACK BoxProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void Changed();

    HWND box_ = nullptr, label_ = nullptr;
    Events events_;
    bool composing_ = false;
    bool changedWhileComposing_ = false;
    bool quiet_ = false;  // the box's own changes (Clear) are not reported
};

}  // namespace ostrel::win
