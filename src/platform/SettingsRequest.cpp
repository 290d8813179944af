#include "platform/SettingsRequest.h"

#include "core/AsciiCase.h"
#include "core/Texts.h"

namespace ostrel::win {

namespace {

void LocalFreeFn(LPWSTR* p)
{
    ::LocalFree(p);
}
using UniqueArgv = Unique<LPWSTR*, NullTraits<LPWSTR*, LocalFreeFn>>;

}  // namespace

bool AsksForSettings(const wchar_t* commandLine)
{
    int count = 0;
    const UniqueArgv argv(::CommandLineToArgvW(commandLine, &count));
    if (!argv) return false;
    // The first is the program's path.
    for (int i = 1; i < count; ++i) {
        const std::wstring_view arg = argv.get()[i];
        if (EqualsIgnoringAsciiCase(std::u16string_view(reinterpret_cast<const char16_t*>(arg.data()), arg.size()),
                                    texts::kSettingsArgument))
            return true;
    }
    return false;
}

UINT OpenSettingsMessage()
{
    return ::RegisterWindowMessageW(W(texts::kOpenSettingsMessage));
}

bool AllowOpenSettingsMessage(HWND palette)
{
    const UINT message = OpenSettingsMessage();
    return message != 0 && ::ChangeWindowMessageFilterEx(palette, message, MSGFLT_ALLOW, nullptr);
}

bool OpenSettingsOfRunningInstance(const wchar_t* windowClass)
{
    const HWND palette = ::FindWindowExW(nullptr, nullptr, windowClass, nullptr);
    const UINT message = OpenSettingsMessage();
    if (!palette || message == 0) return false;
    DWORD pid = 0;
    // The running instance may then bring its settings window to the front; without it, the
    // window would only flash on the task bar. Its failure (this process may not give it) changes
    // nothing else.
    if (::GetWindowThreadProcessId(palette, &pid) && pid != 0) ::AllowSetForegroundWindow(pid);
    return ::PostMessageW(palette, message, 0, 0) != FALSE;
}

}  // namespace ostrel::win
