// Names for screen readers (src/platform/Accessibility) given through the system's annotation
// service, and read back as a screen reader reads them: through the edit's accessible object.
#include "platform/Accessibility.h"

#include "support/win/OleThread.h"

#include <gtest/gtest.h>
#include <oleacc.h>
#include <wrl/client.h>

#include <optional>
#include <string>

using Microsoft::WRL::ComPtr;
using ostrel::test::OleThread;
using ostrel::win::NameForScreenReaders;

namespace {

using UniqueWindow = ostrel::win::Unique<HWND, ostrel::win::NullTraits<HWND, ::DestroyWindow>>;

// The name a screen reader gets for the window itself; nothing where it gets no object or no name.
std::optional<std::wstring> ReaderName(HWND hwnd)
{
    ComPtr<IAccessible> object;
    if (FAILED(::AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, IID_PPV_ARGS(&object)))) return std::nullopt;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (object->get_accName(self, &name) != S_OK || !name) return std::nullopt;
    std::wstring text(name, ::SysStringLen(name));
    ::SysFreeString(name);
    return text;
}

bool SystemHasTheService()
{
    ComPtr<IAccPropServices> services;
    return SUCCEEDED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                        reinterpret_cast<void**>(services.GetAddressOf())));
}

}  // namespace

// Where the system takes the name (Windows), a screen reader gets it, and the edit's own name once
// it is taken back; where the system has no service or refuses the name (Wine), the call says so
// and the reader's name stays what it was. Either way the edit keeps its text and its typing.
TEST_F(OleThread, ScreenReadersGetTheNameWhereTheSystemTookItAndTheEditsOwnOnceTakenBack)
{
    const UniqueWindow edit(
        ::CreateWindowExW(0, L"EDIT", L"ガイド", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(edit);
    const std::optional<std::wstring> own = ReaderName(edit.get());

    const bool named = NameForScreenReaders(edit.get(), L"検索");
    if (!SystemHasTheService()) {
        EXPECT_FALSE(named);
    }
    EXPECT_EQ(ReaderName(edit.get()), named ? std::optional<std::wstring>(L"検索") : own);

    const bool cleared = NameForScreenReaders(edit.get(), nullptr);
    EXPECT_EQ(cleared, named) << "a system that took the name takes it back";
    EXPECT_EQ(ReaderName(edit.get()), own);

    wchar_t text[16]{};
    ::SendMessageW(edit.get(), EM_SETSEL, 3, 3);
    ::SendMessageW(edit.get(), WM_CHAR, L'で', 1);
    ::GetWindowTextW(edit.get(), text, 16);
    EXPECT_STREQ(text, L"ガイドで");
}
