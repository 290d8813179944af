#include "platform/Clipboard.h"

#include "core/Error.h"
#include "core/Texts.h"
#include "platform/Win.h"

#include <cstring>

namespace ostrel::win {
namespace {

constexpr int kOpenTries = 10;
constexpr DWORD kOpenRetryDelayMs = 10;

// A message-only window that owns the clipboard while the text is set: the clipboard's owner
// should be a window. Where none can be made (no desktop), the clipboard is opened without one.
class ClipboardOwner {
public:
    ClipboardOwner()
        : hwnd_(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr),
                                  nullptr))
    {
    }
    ~ClipboardOwner()
    {
        if (hwnd_) ::DestroyWindow(hwnd_);
    }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;
    HWND get() const { return hwnd_; }

private:
    HWND hwnd_;
};

class OpenClipboardGuard {
public:
    OpenClipboardGuard() = default;
    ~OpenClipboardGuard() { ::CloseClipboard(); }
    OpenClipboardGuard(const OpenClipboardGuard&) = delete;
    OpenClipboardGuard& operator=(const OpenClipboardGuard&) = delete;
};

[[noreturn]] void ThrowResourcesExhausted()
{
    throw Error(texts::kOutOfResources);
}

}  // namespace

void SetClipboardText(const std::u16string& text)
{
    // The block is filled before the clipboard is opened, so that the clipboard stays open
    // only briefly and is left untouched when memory runs out.
    const SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
    UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!block) ThrowResourcesExhausted();
    {
        GlobalLockGuard lock(block.get());
        if (!lock.get()) ThrowResourcesExhausted();
        std::memcpy(lock.get(), text.c_str(), bytes);  // c_str() ends in the zero unit
    }

    ClipboardOwner owner;
    // Another program may hold the clipboard open for a moment (clipboard viewers and managers
    // read it right after every change), so a busy clipboard is tried a few times.
    DWORD openError = ERROR_SUCCESS;
    bool opened = false;
    for (int i = 0; i < kOpenTries && !opened; ++i) {
        if (i > 0) ::Sleep(kOpenRetryDelayMs);
        opened = ::OpenClipboard(owner.get()) != FALSE;
        if (!opened) openError = ::GetLastError();
    }
    if (!opened) throw Error(texts::ClipboardCannotOpen(FromW(SystemErrorText(openError))));

    OpenClipboardGuard close;
    if (!::EmptyClipboard()) ThrowResourcesExhausted();
    if (!::SetClipboardData(CF_UNICODETEXT, block.get())) ThrowResourcesExhausted();  // the guard frees the block
    block.release();                                                                  // the clipboard owns it now
}

}  // namespace ostrel::win
