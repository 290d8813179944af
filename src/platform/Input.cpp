#include "platform/Input.h"

#include "core/KeyInsert.h"

#include <vector>

namespace ostrel::win {

static_assert(kVkShift == VK_SHIFT && kVkControl == VK_CONTROL && kVkMenu == VK_MENU && kVkLWin == VK_LWIN &&
              kVkRWin == VK_RWIN && kVkV == 'V');

InsertTarget ForegroundTarget()
{
    return {::GetForegroundWindow()};
}

bool IsOwnWindow(HWND window)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    return pid == ::GetCurrentProcessId();
}

bool GiveForegroundBack(const InsertTarget& target)
{
    if (!target.window || !::IsWindow(target.window)) return false;
    ::SetForegroundWindow(target.window);
    // The other program takes the activation in its own time; keystrokes sent before it has
    // would go nowhere. A short bounded wait covers it.
    for (int i = 0; i < 50 && ::GetForegroundWindow() != target.window; ++i) ::Sleep(10);
    return true;
}

void SendPaste()
{
    std::vector<std::uint16_t> held;
    for (std::uint16_t vk : {kVkShift, kVkControl, kVkMenu, kVkLWin, kVkRWin})
        if (::GetAsyncKeyState(vk) & 0x8000) held.push_back(vk);

    std::vector<INPUT> inputs;
    for (const KeyStroke& k : PasteKeystrokes(held)) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = k.vk;
        in.ki.dwFlags = k.up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(in);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace ostrel::win
