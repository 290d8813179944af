/*
 * Supplies placeholder values as callbacks that do their work only when called, so each call sees
 * the clock, registry or clipboard of that moment. Dates and times share one size-then-fill
 * helper, while the era date passes the local date and a freshly read era list to the core.
 */
#include "platform/PlaceholderValues.h"

#include "platform/Clipboard.h"
#include "platform/Win.h"

namespace ostrel::win {

namespace {

// A date or time formatted by format (GetDateFormatEx, GetTimeFormatEx): asked for its size
// first, as a user's format may be longer than any buffer chosen here. Empty when it fails.
template <typename Format>
std::u16string Formatted(Format&& format)
{
    const int size = format(nullptr, 0);
    if (size <= 0) return {};
    std::wstring text(static_cast<size_t>(size), L'\0');
    const int n = format(text.data(), size);
    if (n <= 0) return {};
    // The returned count includes the terminating null, which is dropped here: "10:05" gives n = 6
    // and keeps 5 characters.
    text.resize(static_cast<size_t>(n - 1));
    return FromW(text);
}

std::u16string DateText(DWORD flags)
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return Formatted([&](wchar_t* text, int size) {
        return ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, flags, &now, nullptr, text, size, nullptr);
    });
}

std::u16string TimeText()
{
    // Read once for both calls of the lambda, so the size and the text belong to the same moment;
    // from 9:59 to 10:00 the text could grow.
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return Formatted([&](wchar_t* text, int size) {
        return ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &now, nullptr, text, size);
    });
}

}  // namespace

std::vector<ostrel::Era> JapaneseEras()
{
    std::vector<ostrel::Era> eras;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Nls\\Calendars\\Japanese\\Eras", 0,
                        KEY_READ, &key) == ERROR_SUCCESS) {
        for (DWORD i = 0;; ++i) {
            wchar_t name[64]{};
            wchar_t data[128]{};
            // Both lengths are overwritten by each call, so they start again at full capacity for
            // every entry: the name's in characters, the data's in bytes.
            DWORD nameLength = 64, dataBytes = sizeof(data), type = 0;
            const LONG r =
                ::RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes);
            if (r == ERROR_NO_MORE_ITEMS) break;
            // An entry too long for these buffers fails with ERROR_MORE_DATA and is passed over
            // like one of another type.
            if (r != ERROR_SUCCESS || type != REG_SZ) continue;
            const auto era = ostrel::ParseEraRegistryEntry(FromW(std::wstring(name, nameLength)),
                                                           FromW(std::wstring(data, dataBytes / sizeof(wchar_t))));
            if (era) eras.push_back(*era);
        }
        ::RegCloseKey(key);
    }
    // One parsed entry is enough to replace the core's table entirely; the two are never merged.
    return eras.empty() ? ostrel::kJapaneseEras : eras;
}

ostrel::PlaceholderValues SystemPlaceholderValues()
{
    ostrel::PlaceholderValues values;
    values.shortDate = [] { return DateText(DATE_SHORTDATE); };
    values.longDate = [] { return DateText(DATE_LONGDATE); };
    values.time = [] { return TimeText(); };
    values.wareki = [] {
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        return ostrel::JapaneseEraDate(now.wYear, now.wMonth, now.wDay, JapaneseEras());
    };
    values.clipboard = [] { return ReadClipboardText(); };
    return values;
}

}  // namespace ostrel::win
