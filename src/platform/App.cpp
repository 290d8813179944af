/*
 * Runs the GUI thread's message loop and supplies what its handlers lean on: error reports, waits
 * that still answer sent messages, and fonts scaled to a DPI. An exception from the loop's hook
 * passes through Guarded to a message box, while the quiet reports end in the debugger output and
 * let no exception out. Both waits share one loop and differ in what ends them early. A font is
 * made in the asked face only after a lookup finds it installed or substituted.
 */
#include "platform/App.h"

namespace ostrel::win {

namespace {

// Called only when a font matches, so one call settles the question; returning 0 ends the
// enumeration.
int CALLBACK FaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FaceInstalled(const wchar_t* face)
{
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    HDC dc = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(dc, &lf, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, dc);
    if (found) return true;
    // A face mapped to another by the system's font substitutes counts as installed.
    wchar_t value[LF_FACESIZE];
    DWORD size = sizeof(value);
    // Only the value's presence counts, not the face it names. The size passed is in bytes.
    return ::RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes", face,
                          RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS;
}
}  // namespace

void ReportError(const std::u16string& text)
{
    // Owned by the active window of this thread when there is one, so that it stays above the
    // stay-on-top palette; otherwise a plain top-level box.
    HWND owner = ::GetActiveWindow();
    ::MessageBoxW(owner, W(ReportText(text)), W(texts::kAppName), MB_OK | MB_ICONSTOP);
}

// Rethrows failure to sort it by type, so it must not be null. The outer try catches what building
// the text may throw, such as a failed allocation.
void ReportQuietly(const wchar_t* what, int index, std::exception_ptr failure) noexcept
{
    try {
        std::wstring text = std::wstring(L"Ostrel: ") + what;
        if (index >= 0) text += L" of snippet " + std::to_wstring(index);
        text += L" failed: ";
        try {
            std::rethrow_exception(failure);
        } catch (const ostrel::Error& e) {
            text += ToW(e.text());
        } catch (const std::bad_alloc&) {
            text += ToW(texts::kOutOfMemory);
        } catch (const std::exception& e) {
            // Without the unsigned step a byte such as 0xE9 would be sign-extended to 0xFFE9
            // instead of 0x00E9.
            for (const char* p = e.what(); *p; ++p) text += static_cast<wchar_t>(static_cast<unsigned char>(*p));
        } catch (...) {
            text += ToW(texts::kUnexpected);
        }
        ::OutputDebugStringW(text.c_str());
    } catch (...) {
        ::OutputDebugStringW(L"Ostrel: something failed and could not be reported");
    }
}

void ReportUnseen(const wchar_t* what, DWORD error) noexcept
{
    try {
        ::OutputDebugStringW((std::wstring(L"Ostrel: ") + what + L" failed: " + SystemErrorText(error) + L" (error " +
                              std::to_wstring(error) + L")")
                                 .c_str());
    } catch (...) {
        ::OutputDebugStringW(L"Ostrel: something failed and could not be reported");
    }
}

void HandleSentMessages() noexcept
{
    // Peeking handles every sent message first; with only sent messages asked for, it finds no
    // posted one to return.
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

namespace {

// The waits' one loop: the sent messages handled, done looked at, then a sleep until a message is
// sent, the event (when given) is set, or the time is up.
bool WaitHandling(DWORD ms, const std::function<bool()>& done, HANDLE event) noexcept
{
    const ULONGLONG end = ::GetTickCount64() + ms;
    for (;;) {
        HandleSentMessages();
        // Looked at before the clock, so a wait of 0 ms still handles messages and tests done
        // once.
        if (done && done()) return true;
        const ULONGLONG now = ::GetTickCount64();
        // Past this line end - now lies between 1 and ms, so the subtraction cannot wrap and the
        // cast loses nothing: with ms 50 and 30 gone, it sleeps at most 20.
        if (now >= end) return false;
        ::MsgWaitForMultipleObjectsEx(event ? 1 : 0, event ? &event : nullptr, static_cast<DWORD>(end - now),
                                      QS_SENDMESSAGE, 0);
    }
}

}  // namespace

bool WaitHandlingSentMessages(DWORD ms, const std::function<bool()>& done) noexcept
{
    return WaitHandling(ms, done, nullptr);
}

bool WaitForEventHandlingSentMessages(HANDLE event, DWORD ms) noexcept
{
    return WaitHandling(
        ms, [event] { return ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }, event);
}

void RunMessageLoop(HWND tabWindow, const std::function<bool(MSG&)>& beforeTranslate)
{
    MSG msg;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; either ends the loop.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        bool handled = false;
        // If the hook throws, handled stays false and the message takes its normal way after the
        // report.
        if (beforeTranslate) Guarded([&] { handled = beforeTranslate(msg); });
        if (handled) continue;
        // Must come before IsDialogMessageW, which would act on the repeated Enter. Other windows
        // keep their repeats.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && IsRepeatedKeyDown(msg.lParam) && tabWindow &&
            (msg.hwnd == tabWindow || ::IsChild(tabWindow, msg.hwnd)))
            continue;
        // IsDialogMessageW has already translated and dispatched what it accepts, so going on
        // would process the message twice.
        if (tabWindow && ::IsWindowVisible(tabWindow) && ::IsDialogMessageW(tabWindow, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// A null window, or one whose DPI cannot be read, counts as 96.
UINT DpiOf(HWND hwnd)
{
    UINT dpi = hwnd ? ::GetDpiForWindow(hwnd) : 0;
    return dpi ? dpi : 96;
}

UniqueFont MakeFont(const wchar_t* face, int height96, UINT dpi)
{
    LOGFONTW lf{};
    // The sign survives scaling: -12 at 144 DPI gives -18, still a character height.
    lf.lfHeight = Scale(height96, dpi);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    if (FaceInstalled(face)) {
        lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    } else {
        NONCLIENTMETRICSW ncm{};
        ncm.cbSize = sizeof(ncm);
        ::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0, dpi);
        lstrcpynW(lf.lfFaceName, ncm.lfMessageFont.lfFaceName, LF_FACESIZE);
    }
    return UniqueFont(::CreateFontIndirectW(&lf));
}

}  // namespace ostrel::win
