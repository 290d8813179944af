#pragma once
// The application's side of the message loop: the default error report and the loop itself.
#include "core/Error.h"
#include "core/Texts.h"
#include "platform/Win.h"

#include <exception>
#include <string>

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

// The message loop of the GUI thread; keyboard navigation between the controls of tabWindow.
// Returns when WM_QUIT arrives.
void RunMessageLoop(HWND tabWindow);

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
