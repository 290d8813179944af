#include "platform/Clipboard.h"

#include "core/Error.h"
#include "core/Texts.h"
#include "platform/Win.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ostrel::win {
namespace {

// A busy clipboard is tried again for about a second, first soon, then at growing intervals.
constexpr DWORD kOpenRetryTotalMs = 1000;
constexpr DWORD kOpenFirstDelayMs = 10;
constexpr DWORD kOpenLongestDelayMs = 200;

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

// A DWORD of 0 in a block for the clipboard.
UniqueGlobal ZeroDword()
{
    UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DWORD)));
    if (!block) ThrowResourcesExhausted();
    return block;
}

}  // namespace

namespace {
// Opens the clipboard for owner, trying a busy one again for about a second.
bool OpenClipboardPatiently(HWND owner)
{
    bool opened = ::OpenClipboard(owner) != FALSE;
    for (DWORD waited = 0, delay = kOpenFirstDelayMs; !opened && waited < kOpenRetryTotalMs;
         delay = std::min(delay * 2, kOpenLongestDelayMs)) {
        const DWORD wait = std::min(delay, kOpenRetryTotalMs - waited);
        ::Sleep(wait);
        waited += wait;
        opened = ::OpenClipboard(owner) != FALSE;
    }
    return opened;
}
}  // namespace

std::u16string ReadClipboardText()
{
    ClipboardOwner owner;
    if (!OpenClipboardPatiently(owner.get())) return {};
    OpenClipboardGuard close;
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    if (!data) return {};
    GlobalLockGuard lock(data);
    if (!lock.get()) return {};
    const auto* units = static_cast<const char16_t*>(lock.get());
    const size_t most = ::GlobalSize(data) / sizeof(char16_t);
    size_t n = 0;
    while (n < most && units[n] != 0) ++n;
    return std::u16string(units, n);
}

void SetClipboardText(const std::u16string& text, bool keptFromHistory)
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
    UniqueGlobal noHistory, noCloud;
    if (keptFromHistory) {
        noHistory = ZeroDword();
        noCloud = ZeroDword();
    }

    ClipboardOwner owner;
    // Another program may hold the clipboard open for a while: clipboard viewers and managers read
    // it right after every change, and the remote-desktop clipboard or an office program can keep
    // it for hundreds of milliseconds. So a busy clipboard is tried again for about a second.
    const bool opened = OpenClipboardPatiently(owner.get());
    if (!opened) throw Error(texts::ClipboardCannotOpen(FromW(SystemErrorText(::GetLastError()))));

    OpenClipboardGuard close;
    if (!::EmptyClipboard()) ThrowResourcesExhausted();
    if (!::SetClipboardData(CF_UNICODETEXT, block.get())) ThrowResourcesExhausted();  // the guard frees the block
    block.release();                                                                  // the clipboard owns it now
    // Without them the text still pastes; it may then show in the history, as any copy does.
    if (keptFromHistory) {
        for (auto [name, data] :
             {std::pair{kClipboardHistoryFormat, &noHistory}, std::pair{kCloudClipboardFormat, &noCloud}}) {
            const UINT format = ::RegisterClipboardFormatW(name);
            if (format && ::SetClipboardData(format, data->get())) data->release();
        }
    }
}

}  // namespace ostrel::win
