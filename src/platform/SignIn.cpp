#include "platform/SignIn.h"

#include "core/RunValue.h"
#include "platform/File.h"

#include <optional>

namespace ostrel::win {

namespace {

void CloseKeyFn(HKEY key)
{
    ::RegCloseKey(key);
}
using UniqueKey = Unique<HKEY, NullTraits<HKEY, CloseKeyFn>>;

// The value's text (REG_EXPAND_SZ with its variables expanded); nothing when it is missing or
// cannot be read.
std::optional<std::wstring> ReadRunValue(const wchar_t* runKey)
{
    // REG_SZ, which takes a REG_EXPAND_SZ value too, expanded (asked for by its own type, one
    // would have to be read unexpanded).
    constexpr DWORD kTypes = RRF_RT_REG_SZ;
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        const LSTATUS status =
            ::RegGetValueW(HKEY_CURRENT_USER, runKey, W(texts::kRunValueName), kTypes, nullptr, text.data(), &bytes);
        if (status == ERROR_SUCCESS) {
            text.resize(bytes / sizeof(wchar_t));
            while (!text.empty() && text.back() == L'\0') text.pop_back();
            return text;
        }
        if (status != ERROR_MORE_DATA) return std::nullopt;
        text.resize(bytes / sizeof(wchar_t) + 1);  // bytes is the room needed
    }
}

bool Names(const std::wstring& value, const std::wstring& exePath)
{
    return RunValueNames(FromW(value), LongPath(FromW(exePath)),
                         [](std::u16string_view path) { return LongPath(std::u16string(path)); });
}

}  // namespace

bool StartsAtSignIn(const std::wstring& exePath, const wchar_t* runKey)
{
    const std::optional<std::wstring> value = ReadRunValue(runKey);
    return value && Names(*value, exePath);
}

DWORD SetStartAtSignIn(bool on, const std::wstring& exePath, const wchar_t* runKey)
{
    if (on) {
        HKEY created = nullptr;
        LSTATUS status =
            ::RegCreateKeyExW(HKEY_CURRENT_USER, runKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr);
        if (status != ERROR_SUCCESS) return status;
        const UniqueKey key(created);
        const std::u16string value = RunValueFor(LongPath(FromW(exePath)));
        return ::RegSetValueExW(key.get(), W(texts::kRunValueName), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    }
    const std::optional<std::wstring> value = ReadRunValue(runKey);
    if (!value || !Names(*value, exePath)) return ERROR_SUCCESS;
    HKEY opened = nullptr;
    LSTATUS status = ::RegOpenKeyExW(HKEY_CURRENT_USER, runKey, 0, KEY_SET_VALUE, &opened);
    if (status != ERROR_SUCCESS) return status;
    const UniqueKey key(opened);
    status = ::RegDeleteValueW(key.get(), W(texts::kRunValueName));
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

}  // namespace ostrel::win
