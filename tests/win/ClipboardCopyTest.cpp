// The user's clipboard copied for the keeper (src/platform/ClipboardCopy): within the sizes or not
// at all, on a thread of its own that the caller waits for only so long, and the keeper's offer
// going on without it when the owner is slow.
#include "platform/ClipboardCopy.h"

#include "core/ClipboardKeep.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardKeeper.h"
#include "support/win/Clipboard.h"
#include "support/win/EditWindow.h"
#include "support/win/LateClipboardOwner.h"
#include "support/win/MessagePump.h"
#include "support/win/OleThread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using ostrel::test::OfferedFormat;
using ostrel::test::PumpUntil;
using ostrel::test::ReadClipboard;
using ostrel::test::UnicodeTextBytes;
using Outcome = ostrel::win::ClipboardCopy::Outcome;

namespace {

class DesktopClipboardCopy : public ostrel::test::SharedDesktop {};

constexpr size_t kMiB = 1 << 20;

// Replaces the clipboard's content with these formats' bytes, as another program's copy would.
bool PutFormats(const std::vector<OfferedFormat>& formats)
{
    for (int i = 0; i < 50 && !::OpenClipboard(nullptr); ++i) ::Sleep(10);
    bool done = ::EmptyClipboard() != FALSE;
    for (const auto& [format, bytes] : formats) {
        ostrel::win::UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
        if (ostrel::win::GlobalLockGuard lock(block.get()); lock.get())
            std::memcpy(lock.get(), bytes.data(), bytes.size());
        done = done && block && ::SetClipboardData(format, block.get());
        if (done) block.release();
    }
    ::CloseClipboard();
    return done;
}

// Bytes of that many, a pattern that a wrong offset would show.
std::string Bytes(size_t n)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
    return bytes;
}

// The copy's block of a format; none where it holds none.
HGLOBAL BlockOf(const ostrel::win::ClipboardCopy& copy, UINT format)
{
    for (const auto& [kept, block] : copy.formats())
        if (kept == format) return block.get();
    return nullptr;
}

const std::u16string kUsersText = u"ユーザーの表";

// A text of about that many bytes, as a CF_UNICODETEXT block.
std::string TextOfBytes(size_t n)
{
    return UnicodeTextBytes(std::u16string(n / 2 - 1, u'表'));
}

}  // namespace

// What is copied is the whole clipboard within the sizes, or nothing of it: a program's own format
// over a megabyte leaves out the text beside it too. The keeper's offer keeps the same, or, with
// nothing kept, puts the snippet there as without the keeping.
TEST_F(DesktopClipboardCopy, AClipboardWithinTheSizesIsCopiedWholeAndOneOverThemNotAtAll)
{
    const UINT own = ::RegisterClipboardFormatW(L"Ostrel Test Spreadsheet");
    struct Case {
        const char* what;
        std::vector<OfferedFormat> formats;
        Outcome outcome;
    } cases[] = {
        // The image counted once: the system's CF_DIBV5 made from it is not read.
        {"12 MB of text and image, and a program's own megabyte",
         {{CF_UNICODETEXT, TextOfBytes(6'000'000)}, {CF_DIB, ostrel::test::DibBytes(1000, 1500)}, {own, Bytes(kMiB)}},
         Outcome::Copied},
        {"a text over 16 MiB", {{CF_UNICODETEXT, TextOfBytes(16 * kMiB + 2)}}, Outcome::TooLarge},
        {"text and image over 16 MiB together",
         {{CF_UNICODETEXT, TextOfBytes(8 * kMiB)}, {CF_DIB, ostrel::test::DibBytes(1024, 2048)}},
         Outcome::TooLarge},
        {"a program's own format a byte over its megabyte",
         {{CF_UNICODETEXT, UnicodeTextBytes(kUsersText)}, {own, Bytes(kMiB + 1)}},
         Outcome::TooLarge},
    };
    ostrel::test::EditWindow target(L"Insert here", 100, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(PutFormats(c.formats));
        {
            const ostrel::win::ClipboardCopy copy = ostrel::win::CopyClipboardWithin();
            EXPECT_EQ(copy.outcome(), c.outcome);
            if (c.outcome == Outcome::Copied) {
                // Each format as put there (the system adds CF_LOCALE beside the text), and the image
                // once.
                EXPECT_EQ(BlockOf(copy, CF_DIBV5), nullptr);
                for (const auto& [format, bytes] : c.formats) {
                    SCOPED_TRACE(format);
                    const HGLOBAL block = BlockOf(copy, format);
                    ostrel::win::GlobalLockGuard lock(block);
                    ASSERT_TRUE(lock.get());
                    EXPECT_EQ(std::string(static_cast<const char*>(lock.get()), bytes.size()), bytes);
                }
            } else {
                EXPECT_TRUE(copy.formats().empty());
            }
        }
        ostrel::win::ClipboardKeeper keeper(100);
        EXPECT_EQ(keeper.Offer(u"定型文", {}, {target.top()}), c.outcome == Outcome::Copied);
        keeper.InsertEnded(ostrel::InsertNotice::KeysNotSent);  // the text stays, for real
        EXPECT_EQ(ReadClipboard(), u"定型文");
        EXPECT_EQ(ostrel::test::ReadClipboardFormat(L"Ostrel Test Spreadsheet"), std::nullopt);
    }
}

// A clipboard that another program changed after the copy: the copy is not handed over.
TEST_F(DesktopClipboardCopy, ACopyOfAClipboardChangedSinceIsNotTaken)
{
    ASSERT_TRUE(ostrel::test::PutClipboard(kUsersText));
    ostrel::win::ClipboardCopy copy = ostrel::win::CopyClipboardWithin();
    ASSERT_EQ(copy.outcome(), Outcome::Copied);
    ASSERT_TRUE(ostrel::test::PutClipboard(u"other"));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    EXPECT_TRUE(copy.TakeIfUnchanged().empty());
    ::CloseClipboard();
    EXPECT_EQ(copy.outcome(), Outcome::Changed);

    ostrel::win::ClipboardCopy unchanged = ostrel::win::CopyClipboardWithin();
    ASSERT_TRUE(::OpenClipboard(nullptr));
    EXPECT_FALSE(unchanged.TakeIfUnchanged().empty());
    ::CloseClipboard();
}

// Another program holds the clipboard open over the wait: the copy is given up as busy, and a
// clipboard let go within the worker's retry is copied again at the next insert.
TEST_F(DesktopClipboardCopy, AClipboardHeldOpenOverTheWaitIsBusy)
{
    ASSERT_TRUE(ostrel::test::PutClipboard(kUsersText));
    {
        ostrel::test::ClipboardHolder holder;
        ASSERT_TRUE(holder.held());
        EXPECT_EQ(ostrel::win::CopyClipboardWithin().outcome(), Outcome::Busy);
    }
    EXPECT_EQ(ostrel::win::CopyClipboardWithin().outcome(), Outcome::Copied);
}

// The clipboard's owner is a window of the waiting thread itself (as the keeper's is while its text
// is offered): its request, sent to this thread, is answered during the wait, and the copy is made.
TEST_F(DesktopClipboardCopy, AnOwnerOnTheWaitingThreadIsAnsweredWhileItWaits)
{
    ostrel::test::LateRenderer owner({{CF_UNICODETEXT, UnicodeTextBytes(kUsersText)}}, 0);
    ASSERT_TRUE(owner.offered());
    const ostrel::win::ClipboardCopy copy = ostrel::win::CopyClipboardWithin();
    EXPECT_EQ(owner.rendered(), 1);
    ASSERT_EQ(copy.outcome(), Outcome::Copied);
    EXPECT_EQ(ostrel::win::TextOfBlock(BlockOf(copy, CF_UNICODETEXT)), kUsersText);
}

// An owner that takes a second to render (longer than the wait, shorter than the clipboard's retry):
// the copy is given up before the owner has rendered, nothing is kept, and the keeper's offer puts
// the snippet on the clipboard once the copy's thread let it go; the target's paste gets it.
TEST_F(DesktopClipboardCopy, AnOwnerThatRendersLateIsGivenUpOnAndTheInsertGoesOnWithoutKeeping)
{
    constexpr DWORD kRenderMs = 1000;
    static_assert(kRenderMs >= 2 * ostrel::kClipboardCopyBudgetMs);
    const std::vector<OfferedFormat> formats{{CF_UNICODETEXT, UnicodeTextBytes(kUsersText)}};
    {
        ostrel::test::LateClipboardOwner owner(formats, kRenderMs);
        ASSERT_TRUE(owner.offered());
        const ostrel::win::ClipboardCopy copy = ostrel::win::CopyClipboardWithin();
        EXPECT_EQ(copy.outcome(), Outcome::OverBudget);
        EXPECT_TRUE(copy.formats().empty());
        EXPECT_EQ(owner.asked(), 1);
        EXPECT_EQ(owner.rendered(), 0) << "the copy waited for the owner";
        // The copy's thread, left to itself, finishes and lets the clipboard go.
        EXPECT_TRUE(PumpUntil([&] { return owner.rendered() == 1; }, 5000));
        ostrel::win::ClipboardCopy late = ostrel::win::CopyClipboardWithin();
        EXPECT_EQ(late.outcome(), Outcome::Copied);  // rendered now: the text is there at once
    }

    ostrel::test::EditWindow target(L"Insert here", 100, 100);
    ostrel::test::LateClipboardOwner owner(formats, kRenderMs);
    ASSERT_TRUE(owner.offered());
    ostrel::win::ClipboardKeeper keeper(100);
    EXPECT_FALSE(keeper.Offer(u"定型文", {.keptFromHistory = true}, {target.top()}));
    EXPECT_FALSE(keeper.Keeping());
    EXPECT_EQ(owner.rendered(), 1) << "the snippet went on the clipboard while the copy's thread held it";
    keeper.PasteKeysSending();
    ::PostMessageW(target.edit(), WM_PASTE, 0, 0);
    keeper.InsertEnded(ostrel::InsertNotice::None);
    EXPECT_TRUE(PumpUntil([&] { return target.Text() == u"定型文"; }, 5000));
    EXPECT_EQ(ReadClipboard(), u"定型文");
    EXPECT_EQ(ostrel::test::ReadClipboardFormat(ostrel::win::kClipboardHistoryFormat), std::string(4, '\0'));
}
