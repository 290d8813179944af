// Text put on the clipboard (src/platform/Clipboard), also while another program holds it open.
#include "platform/Clipboard.h"

#include "core/Error.h"
#include "support/win/Clipboard.h"
#include "support/win/OleThread.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using ostrel::test::ClipboardHolder;
using ostrel::test::ReadClipboard;
using ostrel::test::SharedDesktop;
using ostrel::win::SetClipboardText;

namespace {

// Each test writes through SetClipboardText and then reads the system clipboard back, so it checks
// what another program would get. RegisteredDword looks at the marker formats beside the text, and
// a ClipboardHolder keeps the clipboard open to make the call wait or throw.
class DesktopClipboardText : public SharedDesktop {};

}  // namespace

TEST_F(DesktopClipboardText, ReplacesTheClipboardWithTheText)
{
    // The empty string must read back as empty text, and the line break as the same CR LF pair.
    for (const std::u16string& text : {std::u16string(u"定型文\r\n二行目"), std::u16string(u"x"), std::u16string()}) {
        SetClipboardText(text);
        EXPECT_EQ(ReadClipboard(), text);
    }
}

// The DWORD of a registered format on the clipboard; nothing when it is absent.
std::optional<DWORD> RegisteredDword(const wchar_t* name)
{
    const UINT format = ::RegisterClipboardFormatW(name);
    // Up to 50 tries 10 ms apart, about half a second, as another process may have the clipboard
    // open for a moment.
    for (int i = 0; i < 50 && !::OpenClipboard(nullptr); ++i) ::Sleep(10);
    std::optional<DWORD> value;
    // The handle stays the clipboard's, so it is not freed here, and the value is copied out
    // before CloseClipboard.
    if (HANDLE h = ::GetClipboardData(format)) {
        ostrel::win::GlobalLockGuard lock(h);
        // A block shorter than a DWORD counts as absent instead of being read past its end.
        if (lock.get() && ::GlobalSize(h) >= sizeof(DWORD)) value = *static_cast<const DWORD*>(lock.get());
    }
    ::CloseClipboard();
    return value;
}

TEST_F(DesktopClipboardText, KeptFromTheHistoryTheTextCarriesBothHistoryFormatsWithZeroAndTheMonitorsMarkWhereAsked)
{
    for (bool notForMonitors : {true, false}) {
        SetClipboardText(u"定型文", {.keptFromHistory = true, .notForMonitors = notForMonitors});
        EXPECT_EQ(ReadClipboard(), u"定型文");
        EXPECT_EQ(RegisteredDword(ostrel::win::kClipboardHistoryFormat), DWORD{0});
        EXPECT_EQ(RegisteredDword(ostrel::win::kCloudClipboardFormat), DWORD{0});
        EXPECT_EQ(RegisteredDword(ostrel::win::kNotForMonitorsFormat).has_value(), notForMonitors);
    }

    // Allowed in (and the drag's text): the one text item alone.
    SetClipboardText(u"定型文");
    EXPECT_EQ(ReadClipboard(), u"定型文");
    // The loop's last pass left both history formats there, so their absence shows that a plain
    // call replaces the whole content.
    EXPECT_EQ(RegisteredDword(ostrel::win::kClipboardHistoryFormat), std::nullopt);
    EXPECT_EQ(RegisteredDword(ostrel::win::kCloudClipboardFormat), std::nullopt);
    EXPECT_EQ(RegisteredDword(ostrel::win::kNotForMonitorsFormat), std::nullopt);
}

TEST_F(DesktopClipboardText, ReportsAClipboardHeldOpenLongerThanTheRetriesAndLeavesItAlone)
{
    SetClipboardText(u"before");
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.held());
        try {
            SetClipboardText(u"after");
            ADD_FAILURE() << "no error";
        } catch (const ostrel::Error& e) {
            const std::u16string& t = e.text();
            EXPECT_EQ(t.rfind(u"クリップボード ", 0), 0u);
            // The prefix has 8 characters and the ending 7, so more than 16 means at least two
            // between them; it also keeps size() - 7 from wrapping.
            ASSERT_GT(t.size(), 16u);
            EXPECT_EQ(t.substr(t.size() - 7), u" を開けません");
        }
    }
    EXPECT_EQ(ReadClipboard(), u"before");
}

TEST_F(DesktopClipboardText, WaitsForAClipboardHeldOpenBriefly)
{
    SetClipboardText(u"before");
    ClipboardHolder holder(600);  // lets go inside the second of retries, as a clipboard manager may
    // Without a real hold the call would succeed at once and prove nothing about waiting.
    ASSERT_TRUE(holder.held());
    EXPECT_NO_THROW(SetClipboardText(u"after"));
    EXPECT_EQ(ReadClipboard(), u"after");
}
