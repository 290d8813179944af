#include "platform/SearchBox.h"

#include "core/SearchKeys.h"
#include "platform/App.h"
#include "platform/Messages.h"
#include "platform/Window.h"

#include <commctrl.h>

#include <utility>

namespace ostrel::win {

void SearchBox::Create(HWND parent, int boxId, int labelId, const wchar_t* cue, Events events)
{
    events_ = std::move(events);
    box_ = MakeChildWindow(parent, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, boxId, WS_EX_CLIENTEDGE);
    label_ = MakeChildWindow(parent, L"STATIC", L"", SS_RIGHT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS, labelId);
    // The cue shows while the box is empty, also while it has the focus.
    ::SendMessageW(box_, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cue));
    ::SetWindowSubclass(box_, BoxProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void SearchBox::SetFont(HFONT font)
{
    ::SendMessageW(box_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    ::SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

std::u16string SearchBox::Text() const
{
    const int length = ::GetWindowTextLengthW(box_);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(box_, text.data(), length + 1)));
    return FromW(text);
}

void SearchBox::Clear()
{
    if (::GetWindowTextLengthW(box_) == 0) return;
    quiet_ = true;
    ::SetWindowTextW(box_, L"");
    quiet_ = false;
}

void SearchBox::Focus(wchar_t ch)
{
    ::SetFocus(box_);
    const LRESULT end = ::GetWindowTextLengthW(box_);
    ::SendMessageW(box_, EM_SETSEL, end, end);
    if (ch) ::SendMessageW(box_, WM_CHAR, ch, 1);
}

void SearchBox::SetLabel(const std::u16string& text)
{
    ::SetWindowTextW(label_, W(text));
}

bool SearchBox::OnCommand(WPARAM wp, LPARAM lp)
{
    if (!box_ || reinterpret_cast<HWND>(lp) != box_) return false;
    if (HIWORD(wp) == EN_CHANGE && !quiet_) Changed();
    return true;
}

// A change made while a composition is open (an IME that shows it inside the box) waits for the
// composition's end: only committed text is searched for.
void SearchBox::Changed()
{
    if (composing_) {
        changedWhileComposing_ = true;
        return;
    }
    if (events_.changed) events_.changed();
}

LRESULT CALLBACK SearchBox::BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref)
{
    auto* self = reinterpret_cast<SearchBox*>(ref);
    switch (msg) {
        case WM_GETDLGCODE:
            // Enter, Escape and Down are the box's own, not the dialog navigation's.
            if (const auto* m = reinterpret_cast<const MSG*>(lp);
                m && m->message == WM_KEYDOWN &&
                (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE || m->wParam == VK_DOWN))
                return ::DefSubclassProc(hwnd, msg, wp, lp) | DLGC_WANTMESSAGE;
            break;
        case WM_IME_STARTCOMPOSITION:
            self->composing_ = true;
            break;
        case WM_KILLFOCUS:
            // A composition that ends in another window (after a click elsewhere) sends the box no
            // end: it is over for the box once the box loses the focus, and what changed meanwhile
            // is searched.
            if (std::exchange(self->composing_, false) && std::exchange(self->changedWhileComposing_, false))
                ::PostMessageW(hwnd, WM_SEARCH_COMMITTED, 0, 0);
            break;
        case WM_IME_ENDCOMPOSITION: {
            const LRESULT result = ::DefSubclassProc(hwnd, msg, wp, lp);
            self->composing_ = false;
            // The committed text may arrive after the end (as characters): the search runs when
            // those have been handled.
            if (std::exchange(self->changedWhileComposing_, false)) ::PostMessageW(hwnd, WM_SEARCH_COMMITTED, 0, 0);
            return result;
        }
        case WM_SEARCH_COMMITTED:
            Guarded([&] { self->Changed(); });
            return 0;
        case WM_KEYDOWN: {
            // Keys that reach the box while a composition is open are the IME's (VK_PROCESSKEY):
            // the Enter that confirms a conversion among them.
            const ostrel::SearchBoxKey key = wp == VK_RETURN   ? ostrel::SearchBoxKey::Enter
                                             : wp == VK_DOWN   ? ostrel::SearchBoxKey::Down
                                             : wp == VK_ESCAPE ? ostrel::SearchBoxKey::Escape
                                                               : ostrel::SearchBoxKey::Other;
            switch (ostrel::SearchBoxKeyAction(key, self->composing_, wp == VK_PROCESSKEY, IsRepeatedKeyDown(lp),
                                               ::GetWindowTextLengthW(hwnd) == 0)) {
                case ostrel::SearchBoxAction::None:
                    // The IME's keys and every other key are the edit's; a repeat of Enter or Down
                    // is nobody's.
                    if (key != ostrel::SearchBoxKey::Other && !self->composing_ && wp != VK_PROCESSKEY) return 0;
                    break;
                case ostrel::SearchBoxAction::ToResults:
                    if (self->events_.toResults) Guarded([&] { self->events_.toResults(); });
                    return 0;
                case ostrel::SearchBoxAction::Clear:
                    ::SetWindowTextW(hwnd, L"");  // reported as a change
                    return 0;
                case ostrel::SearchBoxAction::Hide:
                    if (self->events_.escape) Guarded([&] { self->events_.escape(); });
                    return 0;
            }
            break;
        }
        case WM_CHAR:
            // Enter and Escape have been handled as keys: no beep for their characters.
            if (wp == L'\r' || wp == 0x1B) return 0;
            break;
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(hwnd, BoxProc, 1);
            break;
    }
    return ::DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace ostrel::win
