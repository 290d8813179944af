#include "platform/Input.h"

#include "core/AsciiCase.h"
#include "platform/App.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace ostrel::win {

static_assert(kVkShift == VK_SHIFT && kVkControl == VK_CONTROL && kVkMenu == VK_MENU && kVkReturn == VK_RETURN &&
              kVkInsert == VK_INSERT && kVkV == 'V' && kVkLWin == VK_LWIN && kVkRWin == VK_RWIN &&
              kVkLShift == VK_LSHIFT && kVkRShift == VK_RSHIFT && kVkLControl == VK_LCONTROL &&
              kVkRControl == VK_RCONTROL && kVkLMenu == VK_LMENU && kVkRMenu == VK_RMENU);
static_assert(kMediumIntegrity == SECURITY_MANDATORY_MEDIUM_RID);

namespace {

// How long an insert waits for the foreground, polling at kPollMs.
constexpr DWORD kForegroundWaitMs = 500;
constexpr DWORD kPollMs = 10;

HWND RootOf(HWND window)
{
    HWND root = ::GetAncestor(window, GA_ROOT);
    return root ? root : window;
}

// Errors that say the system has no such query, as opposed to refusing it.
bool IsNotSupported(DWORD error)
{
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_CALL_NOT_IMPLEMENTED ||
           error == ERROR_INVALID_FUNCTION;
}

ostrel::Integrity Failed(DWORD error)
{
    return {IsNotSupported(error) ? IntegrityRead::NotSupported : IntegrityRead::Denied};
}

std::u16string ImagePathOf(HANDLE process)
{
    wchar_t path[MAX_PATH * 2];
    DWORD size = static_cast<DWORD>(std::size(path));
    if (!::QueryFullProcessImageNameW(process, 0, path, &size)) return {};
    return FromW(std::wstring(path, size));
}

std::u16string TitleOf(HWND window)
{
    // The caption as the system keeps it: no message goes to a program that may hang.
    wchar_t title[256]{};
    const int n = ::GetWindowTextW(window, title, static_cast<int>(std::size(title)));
    return FromW(std::wstring(title, n > 0 ? static_cast<size_t>(n) : 0));
}

}  // namespace

namespace {

// The window that has the keyboard focus in the thread of window; nullptr when none has or it
// cannot be read.
HWND FocusInThreadOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    const DWORD thread = window ? ::GetWindowThreadProcessId(window, nullptr) : 0;
    return thread && ::GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

}  // namespace

InsertTarget ForegroundTarget()
{
    const HWND window = ::GetForegroundWindow();
    return {window, FocusInThreadOf(window)};
}

bool IsOwnWindow(HWND window)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    return pid == ::GetCurrentProcessId();
}

ostrel::Integrity IntegrityOf(HANDLE process)
{
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &raw)) return Failed(::GetLastError());
    const UniqueHandle token(raw);
    DWORD size = 0;
    if (!::GetTokenInformation(token.get(), TokenIntegrityLevel, nullptr, 0, &size) &&
        ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return Failed(::GetLastError());
    std::vector<unsigned char> buffer(std::max<size_t>(size, sizeof(TOKEN_MANDATORY_LABEL)));
    if (!::GetTokenInformation(token.get(), TokenIntegrityLevel, buffer.data(), static_cast<DWORD>(buffer.size()),
                               &size))
        return Failed(::GetLastError());
    PSID sid = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
    const UCHAR count = sid && ::IsValidSid(sid) ? *::GetSidSubAuthorityCount(sid) : 0;
    if (count == 0) return {IntegrityRead::NotSupported};
    return {IntegrityRead::Level, *::GetSidSubAuthority(sid, count - 1)};
}

TargetProcess InspectTarget(HWND window)
{
    TargetProcess target;
    if (!window) return target;
    if (!::IsWindow(window)) {
        target.state = TargetState::Gone;
        return target;
    }
    target.windowTitle = TitleOf(RootOf(window));
    DWORD pid = 0;
    if (!::GetWindowThreadProcessId(window, &pid) || !pid) {
        target.state = TargetState::Gone;  // closed just now
        return target;
    }
    if (pid == ::GetCurrentProcessId()) {
        target.state = TargetState::Reachable;
        return target;
    }
    // A process that cannot even be opened for this least of rights is a protected one or
    // another user's: keys are not sent there either.
    const UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) {
        target.state = TargetState::NotQueryable;
        return target;
    }
    target.imagePath = ImagePathOf(process.get());
    static const ostrel::Integrity ours = IntegrityOf(::GetCurrentProcess());
    target.state = CompareIntegrity(ours, IntegrityOf(process.get()));
    return target;
}

bool WaitForKeyUp(int vk, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    while (::GetAsyncKeyState(vk) & 0x8000) {
        if (::GetTickCount() - start >= timeoutMs) return false;
        WaitHandlingSentMessages(kPollMs);
    }
    return true;
}

bool GiveForegroundBack(const InsertTarget& target)
{
    if (!target.window || !::IsWindow(target.window)) return false;
    const HWND root = RootOf(target.window);
    ::SetForegroundWindow(root);
    // The other program takes the activation in its own time; keystrokes sent before it has
    // would go nowhere, or to whatever else is in front.
    const DWORD start = ::GetTickCount();
    while (::GetForegroundWindow() != root) {
        if (::GetTickCount() - start >= kForegroundWaitMs || !::IsWindow(root)) return false;
        WaitHandlingSentMessages(kPollMs);
    }
    return true;
}

bool WaitForFocusBack(const InsertTarget& target, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        const HWND focus = FocusInThreadOf(target.window);
        const ostrel::FocusNow now = !focus                  ? ostrel::FocusNow::None
                                     : focus == target.focus ? ostrel::FocusNow::Remembered
                                                             : ostrel::FocusNow::Other;
        switch (ostrel::AfterForegroundBack(target.focus != nullptr, now, ::GetTickCount() - start >= timeoutMs)) {
            case ostrel::FocusStep::Send:
                return true;
            case ostrel::FocusStep::GiveUp:
                return false;
            case ostrel::FocusStep::Wait:
                WaitHandlingSentMessages(kPollMs);
                break;
        }
    }
}

namespace {

// The full path of the executable of the window's process; empty where it cannot be had.
std::u16string ExecutableOf(HWND window)
{
    DWORD pid = 0;
    if (!window || !::GetWindowThreadProcessId(window, &pid) || !pid) return {};
    const UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    return process ? ImagePathOf(process.get()) : std::u16string();
}

}  // namespace

ostrel::TargetIdentity IdentityOf(const InsertTarget& target)
{
    ostrel::TargetIdentity identity;
    if (!target.window) return identity;
    const HWND root = RootOf(target.window);
    identity.focusClass = ClassOf(target.focus);
    identity.rootClass = ClassOf(root);
    identity.executables.push_back(ExecutableOf(root));
    if (target.focus) identity.executables.push_back(ExecutableOf(target.focus));
    if (const HWND core = CoreWindowOf(root)) identity.executables.push_back(ExecutableOf(core));
    return identity;
}

std::u16string ClassOf(HWND window)
{
    wchar_t name[256]{};
    const int n = window ? ::GetClassNameW(window, name, static_cast<int>(std::size(name))) : 0;
    return FromW(std::wstring(name, n > 0 ? static_cast<size_t>(n) : 0));
}

HWND CoreWindowOf(HWND root)
{
    if (!root || !ostrel::EqualsIgnoringAsciiCase(ClassOf(root), u"ApplicationFrameWindow")) return nullptr;
    return ::FindWindowExW(root, nullptr, L"Windows.UI.Core.CoreWindow", nullptr);
}

ostrel::TargetTraits TraitsOf(const InsertTarget& target, const std::vector<ostrel::PasteRule>& rules)
{
    return ostrel::TraitsOfTarget(IdentityOf(target), rules);
}

bool StillInFront(const InsertTarget& target)
{
    if (!target.window || ::GetForegroundWindow() != RootOf(target.window)) return false;
    const HWND focus = FocusInThreadOf(target.window);
    return target.focus ? focus == target.focus : true;
}

ostrel::ScanMapping ScanMappingOf(const InsertTarget& target)
{
    const DWORD thread = target.window ? ::GetWindowThreadProcessId(target.window, nullptr) : 0;
    const HKL layout = ::GetKeyboardLayout(thread);
    return [layout](std::uint16_t vk) -> std::uint32_t { return ::MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC_EX, layout); };
}

std::vector<std::uint16_t> HeldModifiers()
{
    std::vector<std::uint16_t> held;
    for (std::uint16_t vk : kSideModifiers)
        if (::GetAsyncKeyState(vk) & 0x8000) held.push_back(vk);
    return held;
}

bool IsSingleLineEdit(HWND window)
{
    return window && ostrel::EqualsIgnoringAsciiCase(ClassOf(window), u"Edit") &&
           !(::GetWindowLongPtrW(window, GWL_STYLE) & ES_MULTILINE);
}

namespace {

// Sends the keystrokes in one call; true when the system took every one. Fewer taken than given:
// the input was blocked (another desktop in front, such as a locked screen or a UAC prompt).
bool SendKeystrokes(const std::vector<KeyStroke>& keys, SendInputFn send)
{
    std::vector<INPUT> inputs;
    inputs.reserve(keys.size());
    for (const KeyStroke& k : keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        // The virtual key is what programs read; the scan code is what remote-desktop and
        // virtual-machine windows pass on, and they drop a key without one.
        in.ki.wVk = k.vk;
        in.ki.wScan = k.scan;
        in.ki.dwFlags = (k.up ? KEYEVENTF_KEYUP : 0) | (k.extended ? KEYEVENTF_EXTENDEDKEY : 0);
        inputs.push_back(in);
    }
    return send(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

}  // namespace

bool SendPaste(PasteChord chord, SendInputFn send, const InsertTarget& target)
{
    // A paste half typed is reported as not sent.
    return SendKeystrokes(PasteKeystrokes(HeldModifiers(), chord, ScanMappingOf(target)), send);
}

bool SendCaretBack(size_t count, const InsertTarget& target, SendInputFn send)
{
    if (count == 0) return true;
    const ostrel::TargetTraits traits = TraitsOf(target);
    if (!traits.leftMovesCaret || traits.remote) return true;
    const ostrel::ScanMapping scanOf = ScanMappingOf(target);
    std::vector<KeyStroke> keys;
    keys.reserve(count * 2);
    for (size_t i = 0; i < count; ++i)
        for (bool up : {false, true}) keys.push_back(ostrel::Keystroke(kVkLeft, up, scanOf));
    return SendKeystrokes(keys, send);
}

}  // namespace ostrel::win
