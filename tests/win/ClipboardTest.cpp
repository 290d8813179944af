// Text put on the clipboard (src/platform/Clipboard), also while another program holds it open.
#include "platform/Clipboard.h"

#include "core/Error.h"
#include "support/win/Clipboard.h"
#include "support/win/OleThread.h"

#include <gtest/gtest.h>

#include <string>

using ostrel::test::ClipboardHolder;
using ostrel::test::ReadClipboard;
using ostrel::test::SharedDesktop;
using ostrel::win::SetClipboardText;

namespace {

class ClipboardText : public SharedDesktop {};

}  // namespace

TEST_F(ClipboardText, ReplacesTheClipboardWithTheText)
{
    for (const std::u16string& text : {std::u16string(u"定型文\r\n二行目"), std::u16string(u"x"), std::u16string()}) {
        SetClipboardText(text);
        EXPECT_EQ(ReadClipboard(), text);
    }
}

TEST_F(ClipboardText, ReportsAClipboardHeldOpenLongerThanTheRetriesAndLeavesItAlone)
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
            ASSERT_GT(t.size(), 16u);
            EXPECT_EQ(t.substr(t.size() - 7), u" を開けません");
        }
    }
    EXPECT_EQ(ReadClipboard(), u"before");
}

TEST_F(ClipboardText, WaitsForAClipboardHeldOpenBriefly)
{
    SetClipboardText(u"before");
    ClipboardHolder holder(600);  // lets go inside the second of retries, as a clipboard manager may
    ASSERT_TRUE(holder.held());
    EXPECT_NO_THROW(SetClipboardText(u"after"));
    EXPECT_EQ(ReadClipboard(), u"after");
}
