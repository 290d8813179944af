// The Run value that starts the program at sign-in, in a key of the test's own under
// HKEY_CURRENT_USER (never the real Run key).
#include "platform/SignIn.h"

#include "core/Texts.h"
#include "support/win/ShortName.h"
#include "support/win/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

using ostrel::test::TempFolder;
namespace win = ostrel::win;

namespace {

class SignIn : public ::testing::Test {
protected:
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, root_.c_str()); }

    // The value as stored, with its type; nothing when it is missing.
    std::optional<std::wstring> Raw(DWORD* type = nullptr) const
    {
        wchar_t text[1024]{};
        DWORD bytes = sizeof(text) - sizeof(wchar_t);
        DWORD t = 0;
        if (::RegGetValueW(HKEY_CURRENT_USER, runKey_.c_str(), name_, RRF_RT_ANY | RRF_NOEXPAND, &t, text, &bytes) !=
            ERROR_SUCCESS)
            return std::nullopt;
        if (type) *type = t;
        return std::wstring(text);
    }
    void SetRaw(const std::wstring& value, DWORD type = REG_SZ) const
    {
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, runKey_.c_str(), name_, type, value.c_str(),
                                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    // How many values the test's Run key holds.
    DWORD ValueCount() const
    {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, runKey_.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return 0;
        DWORD values = 0;
        ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                           nullptr, nullptr);
        ::RegCloseKey(key);
        return values;
    }
    bool Starts(const std::wstring& exe) const { return win::StartsAtSignIn(exe, runKey_.c_str()); }
    DWORD Set(bool on, const std::wstring& exe) const { return win::SetStartAtSignIn(on, exe, runKey_.c_str()); }

    const std::wstring root_ = L"Software\\OstrelTest-" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring runKey_ = root_ + L"\\Run";
    const wchar_t* const name_ = win::W(ostrel::texts::kRunValueName);
};

constexpr wchar_t kExe[] = L"C:\\Program Files\\Ostrel\\Ostrel.exe";

}  // namespace

TEST_F(SignIn, OnWritesThisExecutableInQuotesAndOffRemovesIt)
{
    EXPECT_FALSE(Starts(kExe));  // no key at all
    EXPECT_EQ(Set(false, kExe), static_cast<DWORD>(ERROR_SUCCESS));

    EXPECT_EQ(Set(true, kExe), static_cast<DWORD>(ERROR_SUCCESS));
    DWORD type = 0;
    EXPECT_EQ(Raw(&type), L"\"C:\\Program Files\\Ostrel\\Ostrel.exe\"");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(ValueCount(), 1u);
    EXPECT_TRUE(Starts(kExe));
    EXPECT_FALSE(Starts(L"D:\\Tools\\Ostrel\\Ostrel.exe"));
    EXPECT_EQ(Set(true, kExe), static_cast<DWORD>(ERROR_SUCCESS));  // on again: the same value
    EXPECT_EQ(ValueCount(), 1u);

    EXPECT_EQ(Set(false, kExe), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Raw(), std::nullopt);
    EXPECT_FALSE(Starts(kExe));
    EXPECT_EQ(Set(false, kExe), static_cast<DWORD>(ERROR_SUCCESS));
}

TEST_F(SignIn, AnotherCopysValueStaysOffAndIsPointedHereOn)
{
    const std::wstring other = L"\"D:\\Tools\\Ostrel\\Ostrel.exe\"";
    SetRaw(other);
    EXPECT_FALSE(Starts(kExe));
    EXPECT_EQ(Set(false, kExe), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Raw(), other);

    EXPECT_EQ(Set(true, kExe), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Raw(), L"\"C:\\Program Files\\Ostrel\\Ostrel.exe\"");
}

// A value written by hand or by an older copy: short names, other case, no quotes, arguments,
// variables to expand. Each names this executable, so off removes it.
TEST_F(SignIn, AValueNamingThisFileInAnotherFormCountsAsThisOne)
{
    const TempFolder t(L"signin");
    const auto [exe, shortExe] = ostrel::test::MakeFileWithShortName(t);
    ASSERT_FALSE(shortExe.empty());
    std::wstring upper = exe;
    for (wchar_t& c : upper) c = static_cast<wchar_t>(::towupper(c));
    ASSERT_TRUE(::SetEnvironmentVariableW(L"OSTREL_TEST_FOLDER", (t.Path() + L"A long folder name").c_str()));

    struct Case {
        std::wstring value;
        DWORD type;
    } cases[] = {
        {L"\"" + shortExe + L"\"", REG_SZ},
        {L"\"" + upper + L"\"", REG_SZ},
        {exe, REG_SZ},
        {L"\"" + exe + L"\" /background", REG_SZ},
        {L"\"%OSTREL_TEST_FOLDER%\\Ostrel program.exe\"", REG_EXPAND_SZ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SetRaw(c.value, c.type);
        EXPECT_TRUE(Starts(exe));
        EXPECT_TRUE(Starts(shortExe));
        EXPECT_EQ(Set(false, exe), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(Raw(), std::nullopt);
    }
    // Given its short name, on writes the long one.
    EXPECT_EQ(Set(true, shortExe), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(Raw(), L"\"" + exe + L"\"");
    ::SetEnvironmentVariableW(L"OSTREL_TEST_FOLDER", nullptr);
}

TEST_F(SignIn, AKeyThatCannotBeWrittenGivesTheSystemsCode)
{
    // A lasting key cannot be made under a volatile one (one that goes when the system restarts).
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, (root_ + L"\\Volatile").c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
    const std::wstring underVolatile = root_ + L"\\Volatile\\Run";
    EXPECT_EQ(win::SetStartAtSignIn(true, kExe, underVolatile.c_str()),
              static_cast<DWORD>(ERROR_CHILD_MUST_BE_VOLATILE));
    EXPECT_FALSE(win::StartsAtSignIn(kExe, underVolatile.c_str()));
}
