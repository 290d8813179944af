#pragma once
// The application's side of the message loop: the default error report and the loop itself.
#include "core/Error.h"
#include "core/Texts.h"
#include "platform/Win.h"

#include <exception>
#include <functional>
#include <new>
#include <string>
#include <utility>

namespace ostrel::win {

// Shows an error the way the program reports every error it does not handle itself: a message
// box captioned with the program's name, the text with a "." added by ReportText's rule.
void ReportError(const std::u16string& text);

// Runs f; an exception escaping it is reported and swallowed, so that the message loop goes on.
// Used at every boundary where a message is dispatched into the program's handlers.
template <typename F>
void Guarded(F&& f) noexcept
{
    try {
        f();
    } catch (const ostrel::Error& e) {
        ReportError(e.text());
    } catch (const std::bad_alloc&) {
        ReportError(texts::kOutOfMemory);
    } catch (const std::exception& e) {
        std::string what = e.what();
        ReportError(std::u16string(what.begin(), what.end()));
    } catch (...) {
        ReportError(texts::kUnexpected);
    }
}

// A failure that nobody sees (nothing is shown to the user for it): one debugger output line,
// "Ostrel: <what> failed: <the system's text> (error <code>)".
void ReportUnseen(const wchar_t* what, DWORD error) noexcept;

// The debugger output line of Quietly, for the exception it caught.
void ReportQuietly(const wchar_t* what, int index, std::exception_ptr failure) noexcept;

// Runs f where a message box would do harm: inside a control's measuring and painting (a box
// would paint over the control and enter painting again), or at the end of a session. A failure
// goes to the debugger output as "Ostrel: <what> failed: <reason>" instead (with " of snippet
// <index>" after what, for an index of 0 or more). True when f ran through.
template <typename F>
bool Quietly(const wchar_t* what, int index, F&& f) noexcept
{
    try {
        f();
        return true;
    } catch (...) {
        ReportQuietly(what, index, std::current_exception());
    }
    return false;
}
template <typename F>
bool Quietly(const wchar_t* what, F&& f) noexcept
{
    return Quietly(what, -1, std::forward<F>(f));
}

// The messages other threads and programs have sent to this thread's windows, handled now; posted
// messages stay queued. A wait inside a step that runs from a message (an insert's) takes them:
// a program that asks for the clipboard's data the keeper offers waits on such a message.
void HandleSentMessages() noexcept;
// Waits ms milliseconds, handling the messages sent meanwhile (and the answers to this thread's
// SendMessageCallbackW), or less once done, when given, holds; true when it does.
bool WaitHandlingSentMessages(DWORD ms, const std::function<bool()>& done = {}) noexcept;
// The same until the event is set, at most ms milliseconds; true when it is.
bool WaitForEventHandlingSentMessages(HANDLE event, DWORD ms) noexcept;

// The message loop of the GUI thread; keyboard navigation between the controls of tabWindow.
// The auto-repeats of a held Enter are dropped there: Enter is a command (load a category,
// insert a snippet) once per press. Returns when WM_QUIT arrives.
// beforeTranslate, when given, sees each message first and may change it (its window, say), or
// handle it: true when it did, and the loop goes on to the next.
void RunMessageLoop(HWND tabWindow, const std::function<bool(MSG&)>& beforeTranslate = {});

// A WM_CHAR that is typed text (not a control character such as Enter's, Escape's or Tab's), or
// Ctrl+F's: in a list of the palette, either goes to the search box.
inline bool IsTypedForSearch(WPARAM ch)
{
    return (ch >= 0x20 && ch != 0x7F) || ch == 0x06;
}

// A WM_KEYDOWN of a key that was already down: an auto-repeat of a held key (bit 30 of lParam).
inline bool IsRepeatedKeyDown(LPARAM lp)
{
    return (lp & (LPARAM(1) << 30)) != 0;
}

// Sizes given at 96 DPI, scaled to a window's DPI.
inline int Scale(int value96, UINT dpi)
{
    return ::MulDiv(value96, static_cast<int>(dpi), 96);
}
UINT DpiOf(HWND hwnd);

// A UI font of the given face and pixel height (negative: character height) at 96 DPI, scaled.
// Falls back to the system's message font face when the face is not installed.
UniqueFont MakeFont(const wchar_t* face, int height96, UINT dpi);

}  // namespace ostrel::win
