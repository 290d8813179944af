#include "platform/Clipboard.h"

#include "core/Error.h"
#include "core/Texts.h"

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

[[noreturn]] void ThrowResourcesExhausted()
{
    throw Error(texts::kOutOfResources);
}

}  // namespace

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

std::u16string ReadClipboardText()
{
    ClipboardOwner owner;
    if (!OpenClipboardPatiently(owner.get())) return {};
    OpenClipboardGuard close;
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    return data ? TextOfBlock(data) : std::u16string();
}

std::u16string TextOfBlock(HANDLE block)
{
    GlobalLockGuard lock(block);
    if (!lock.get()) return {};
    const auto* units = static_cast<const char16_t*>(lock.get());
    const size_t most = ::GlobalSize(block) / sizeof(char16_t);
    size_t n = 0;
    while (n < most && units[n] != 0) ++n;
    return std::u16string(units, n);
}

UniqueGlobal TryTextBlock(const std::u16string& text) noexcept
{
    const SIZE_T bytes = (text.size() + 1) * sizeof(char16_t);
    UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!block) return block;
    GlobalLockGuard lock(block.get());
    if (!lock.get()) return {};
    std::memcpy(lock.get(), text.c_str(), bytes);  // c_str() ends in the zero unit
    return block;
}

UniqueGlobal TextBlock(const std::u16string& text)
{
    UniqueGlobal block = TryTextBlock(text);
    if (!block) ThrowResourcesExhausted();
    return block;
}

namespace {
// A registered format with a DWORD 0 on the clipboard that the caller has opened.
void PutZeroFormat(const wchar_t* name) noexcept
{
    UniqueGlobal zero(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DWORD)));
    const UINT format = ::RegisterClipboardFormatW(name);
    if (zero && format && ::SetClipboardData(format, zero.get())) zero.release();  // the clipboard owns it now
}
}  // namespace

void PutKeptFromHistory() noexcept
{
    for (const wchar_t* name : {kClipboardHistoryFormat, kCloudClipboardFormat}) PutZeroFormat(name);
}

void PutSnippetMarks(SnippetMarks marks) noexcept
{
    if (marks.keptFromHistory) PutKeptFromHistory();
    // Its data is not looked at, only its presence.
    if (marks.notForMonitors) PutZeroFormat(kNotForMonitorsFormat);
}

void OpenClipboardOrThrow(HWND owner)
{
    // Another program may hold the clipboard open for a while: clipboard viewers and managers read
    // it right after every change, and the remote-desktop clipboard or an office program can keep
    // it for hundreds of milliseconds. So a busy clipboard is tried again for about a second.
    if (!OpenClipboardPatiently(owner))
        throw Error(texts::ClipboardCannotOpen(FromW(SystemErrorText(::GetLastError()))));
}

void EmptyOpenClipboard()
{
    if (!::EmptyClipboard()) ThrowResourcesExhausted();
}

void PutTextBlock(UniqueGlobal block, SnippetMarks marks)
{
    EmptyOpenClipboard();
    if (!::SetClipboardData(CF_UNICODETEXT, block.get())) ThrowResourcesExhausted();  // the guard frees the block
    block.release();                                                                  // the clipboard owns it now
    PutSnippetMarks(marks);
}

void SetClipboardText(const std::u16string& text, SnippetMarks marks)
{
    // The block is filled before the clipboard is opened, so that the clipboard stays open
    // only briefly and is left untouched when memory runs out.
    UniqueGlobal block = TextBlock(text);
    ClipboardOwner owner;
    OpenClipboardOrThrow(owner.get());
    OpenClipboardGuard close;
    PutTextBlock(std::move(block), marks);
}

}  // namespace ostrel::win
