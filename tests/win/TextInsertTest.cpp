// The insert with the keys as one sequence (src/TextInsert): the clipboard, the foreground given
// back, the palette hidden, the keys of the paste through SendInput's stand-in, and the notice.
#include "TextInsert.h"

#include "core/Error.h"
#include "core/Placeholders.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardKeeper.h"
#include "platform/PlaceholderValues.h"
#include "support/win/Clipboard.h"
#include "support/win/EditWindow.h"
#include "support/win/LateFocusProgram.h"
#include "support/win/MessagePump.h"
#include "support/win/OleThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using ostrel::InsertNotice;
using ostrel::InsertSteps;
using ostrel::test::PumpUntil;
using ostrel::test::ReadClipboard;

namespace {

class DesktopTextInsert : public ostrel::test::SharedDesktop {};

// SendInput's stand-in: counts the keys it is given and takes all of them, or one fewer.
struct CountingSend {
    static inline size_t keys = 0;
    static inline bool shortByOne = false;
    static UINT WINAPI Send(UINT n, LPINPUT, int)
    {
        keys += n;
        return shortByOne ? n - 1 : n;
    }
};

}  // namespace

TEST_F(DesktopTextInsert, EachDecisionTakesItsStepsAndTellsWhatBecameOfTheText)
{
    ostrel::test::EditWindow target(L"Insert here", 100, 100);
    ::SetForegroundWindow(target.top());
    ::SetFocus(target.edit());
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == target.top(); }, 2000));
    const ostrel::win::InsertTarget remembered{target.top(), target.edit()};
    ostrel::test::EditWindow palette(L"palette", 400, 100);  // in front, as the palette is

    struct Case {
        const char* what;
        ostrel::InsertDecision decision;
        bool shortByOne;
        InsertNotice notice;
        bool keys;
    } cases[] = {
        {"paste", {InsertSteps::ClipboardPaste, InsertNotice::None}, false, InsertNotice::None, true},
        {"keys not all taken",
         {InsertSteps::ClipboardPaste, InsertNotice::None},
         true,
         InsertNotice::KeysNotSent,
         true},
        {"give back only",
         {InsertSteps::ClipboardGiveBack, InsertNotice::RunsAsAdmin},
         false,
         InsertNotice::RunsAsAdmin,
         false},
        {"clipboard only", {InsertSteps::ClipboardOnly, InsertNotice::NoTarget}, false, InsertNotice::NoTarget, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::SetForegroundWindow(palette.top());
        PumpUntil([&] { return ::GetForegroundWindow() == palette.top(); }, 2000);
        CountingSend::keys = 0;
        CountingSend::shortByOne = c.shortByOne;
        int hidden = 0;
        const InsertNotice notice = ostrel::InsertWithKeys(u"挿入", c.decision, remembered, [&] { ++hidden; },
                                                           {.keptFromHistory = true, .send = CountingSend::Send});
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(hidden, 1);
        EXPECT_EQ(ReadClipboard(), u"挿入");
        EXPECT_EQ(CountingSend::keys > 0, c.keys);
        if (c.decision.steps != InsertSteps::ClipboardOnly) {
            EXPECT_EQ(::GetForegroundWindow(), target.top());
        }
    }
}

TEST_F(DesktopTextInsert, AWindowThatCannotComeToTheFrontGetsNoKeys)
{
    HWND closed = nullptr;
    {
        ostrel::test::EditWindow gone(L"gone", 100, 100);
        closed = gone.top();
    }
    CountingSend::keys = 0;
    CountingSend::shortByOne = false;
    int hidden = 0;
    EXPECT_EQ(ostrel::InsertWithKeys(u"x", {InsertSteps::ClipboardPaste, InsertNotice::None}, {closed, nullptr},
                                     [&] { ++hidden; }, {.send = CountingSend::Send}),
              InsertNotice::SwitchFailed);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(CountingSend::keys, 0u);
    EXPECT_EQ(ReadClipboard(), u"x");
}

TEST_F(DesktopTextInsert, ATemplatesDateAndCursorArriveFilledInWithTheCaretAtTheMark)
{
    // A program of its own thread, which puts the focus back on its edit when it is activated.
    ostrel::test::LateFocusProgram target(0);
    ASSERT_EQ(::GetForegroundWindow(), target.top());
    const ostrel::win::InsertTarget remembered = ostrel::win::ForegroundTarget();
    ASSERT_EQ(remembered.focus, target.edit());
    ostrel::test::EditWindow palette(L"palette", 400, 100);
    ::SetForegroundWindow(palette.top());
    PumpUntil([&] { return ::GetForegroundWindow() == palette.top(); }, 2000);

    // The user's short date, as the system formats it, and the caret left before "様".
    const ostrel::PlaceholderValues values = ostrel::win::SystemPlaceholderValues();
    const std::u16string date = values.shortDate();
    ASSERT_FALSE(date.empty());
    const ostrel::Expanded e = ostrel::ExpandPlaceholders(u"{{date}} {{cursor}}様", values, true);
    EXPECT_EQ(e.text, date + u" 様");
    EXPECT_EQ(e.leftKeys, 1u);
    EXPECT_EQ(ostrel::InsertWithKeys(e.text, {InsertSteps::ClipboardPaste, InsertNotice::None}, remembered, [] {},
                                     {.caretBack = e.leftKeys}),
              InsertNotice::None);
    ASSERT_TRUE(PumpUntil([&] { return target.Text() == e.text; }, 5000));
    DWORD start = 0, end = 0;
    EXPECT_TRUE(PumpUntil(
        [&] {
            ::SendMessageW(target.edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            return start == e.text.size() - 1;
        },
        5000))
        << "caret at " << start;
    EXPECT_EQ(start, end);
}

// The palette's inserter alone (a window it pastes into is another program's: the end-to-end
// scenarios have them): a window of this program in front at the hotkey is not remembered; with
// no window to go to, the template is filled in, waits on the clipboard and the user is told.
TEST_F(DesktopTextInsert, TheInserterFillsInTheTemplateAndTellsWhereNoWindowIsRemembered)
{
    ostrel::test::EditWindow palette(L"palette", 400, 100);
    ::SetForegroundWindow(palette.top());
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == palette.top(); }, 2000));
    ostrel::Inserter inserter(CountingSend::Send);
    ostrel::win::Settings settings;
    settings.placeholders = true;
    inserter.Configure(settings);
    inserter.HotkeyPressed();
    EXPECT_EQ(inserter.Target().window, nullptr) << "the palette's own window";

    CountingSend::keys = 0;
    int hidden = 0;
    const std::u16string date = ostrel::win::SystemPlaceholderValues().shortDate();
    const std::u16string notice = inserter.InsertWithKeys(u"{{date}} {{cursor}}様", [&] { ++hidden; });
    EXPECT_EQ(notice, ostrel::InsertNoticeText(InsertNotice::NoTarget, u"", u""));
    EXPECT_EQ(ReadClipboard(), date + u" 様");
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(CountingSend::keys, 0u);
    // Nothing selected: nothing happens.
    EXPECT_EQ(inserter.InsertWithKeys(std::nullopt, [&] { ++hidden; }), u"");
    EXPECT_EQ(hidden, 1);

    // Without the setting the braces stay.
    inserter.Configure({});
    inserter.InsertWithKeys(u"{{date}}", [] {});
    EXPECT_EQ(ReadClipboard(), u"{{date}}");
}

TEST_F(DesktopTextInsert, NoLeftKeysGoToAConsoleWindow)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ConsoleWindowClass";
    ::RegisterClassW(&wc);
    HWND console = ::CreateWindowExW(0, L"ConsoleWindowClass", L"console", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     wc.hInstance, nullptr);
    ASSERT_TRUE(console);
    CountingSend::keys = 0;
    CountingSend::shortByOne = false;
    EXPECT_TRUE(ostrel::win::SendCaretBack(3, {console, console}, CountingSend::Send));
    EXPECT_EQ(CountingSend::keys, 0u);
    ::DestroyWindow(console);
    // An ordinary window gets a press and a release per character.
    ostrel::test::EditWindow edit(L"edit", 100, 100);
    EXPECT_TRUE(ostrel::win::SendCaretBack(3, {edit.top(), edit.edit()}, CountingSend::Send));
    EXPECT_EQ(CountingSend::keys, 6u);
}

namespace {

// The user's clipboard before the insert: a text and a private format of a program of theirs.
constexpr wchar_t kPrivateFormat[] = L"Ostrel Test Private";
const std::string kPrivateBytes("\x01\x02kept\x00\xff", 8);
const std::u16string kUsersText = u"ユーザーのクリップボード";

// SendInput's stand-in for an edit of this thread: the paste is its WM_PASTE, handled when the
// test takes messages, which asks the clipboard for the text as a program's paste does.
struct PastingSend {
    static inline HWND edit = nullptr;
    static UINT WINAPI Send(UINT n, LPINPUT, int)
    {
        ::PostMessageW(edit, WM_PASTE, 0, 0);
        return n;
    }
};

class DesktopTextInsertKept : public DesktopTextInsert {
protected:
    void SetUp() override
    {
        DesktopTextInsert::SetUp();
        ::SetForegroundWindow(target.top());
        ::SetFocus(target.edit());
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == target.top(); }, 2000));
        PastingSend::edit = target.edit();
        ASSERT_TRUE(ostrel::test::PutClipboard(kUsersText, kPrivateFormat, kPrivateBytes));
    }
    // Inserts the snippet with the keys into the edit, the palette's part played by another window.
    InsertNotice Insert(ostrel::win::ClipboardKeeper& keeper, ostrel::InsertDecision decision,
                        ostrel::win::SendInputFn send = PastingSend::Send)
    {
        ostrel::test::EditWindow palette(L"palette", 400, 100);
        ::SetForegroundWindow(palette.top());
        PumpUntil([&] { return ::GetForegroundWindow() == palette.top(); }, 2000);
        return ostrel::InsertWithKeys(u"定型文", decision, {target.top(), target.edit()}, [] {},
                                      {.keptFromHistory = true, .send = send, .keeper = &keeper});
    }
    bool UsersContentBack()
    {
        const std::optional<std::string> bytes = ostrel::test::ReadClipboardFormat(kPrivateFormat);
        return ReadClipboard() == kUsersText && bytes && bytes->substr(0, kPrivateBytes.size()) == kPrivateBytes;
    }

    static constexpr ostrel::InsertDecision kPaste{InsertSteps::ClipboardPaste, InsertNotice::None};
    ostrel::test::EditWindow target{L"Insert here", 100, 100};
};

}  // namespace

TEST_F(DesktopTextInsertKept, TheUsersTextAndPrivateFormatComeBackOnceThePasteTookTheSnippet)
{
    ostrel::win::ClipboardKeeper keeper(200);
    ASSERT_TRUE(keeper.Hwnd());
    EXPECT_EQ(Insert(keeper, kPaste), InsertNotice::None);
    EXPECT_TRUE(keeper.Keeping());
    ASSERT_TRUE(PumpUntil([&] { return target.Text() == u"定型文"; }, 5000)) << "the paste";
    ASSERT_TRUE(PumpUntil([&] { return !keeper.Keeping(); }, 5000));
    EXPECT_TRUE(UsersContentBack());
    // Back in the history already: it does not go in again.
    EXPECT_EQ(ostrel::test::ReadClipboardFormat(ostrel::win::kClipboardHistoryFormat), std::string(4, '\0'));
    EXPECT_EQ(ostrel::test::ReadClipboardFormat(ostrel::win::kCloudClipboardFormat), std::string(4, '\0'));

    // A second insert keeps the content anew, and a second paste gets the snippet again.
    EXPECT_EQ(Insert(keeper, kPaste), InsertNotice::None);
    ASSERT_TRUE(PumpUntil([&] { return target.Text() == u"定型文定型文"; }, 5000)) << "the second paste";
    ASSERT_TRUE(PumpUntil([&] { return !keeper.Keeping(); }, 5000));
    EXPECT_TRUE(UsersContentBack());
}

TEST_F(DesktopTextInsertKept, AnInsertBeforeThePreviousSettledGivesBackTheUsersContentNotThePreviousSnippet)
{
    ostrel::win::ClipboardKeeper keeper(1000);
    EXPECT_EQ(Insert(keeper, kPaste), InsertNotice::None);
    ASSERT_TRUE(PumpUntil([&] { return target.Text() == u"定型文"; }, 5000));
    ASSERT_TRUE(keeper.Keeping());
    EXPECT_EQ(Insert(keeper, kPaste), InsertNotice::None);
    ASSERT_TRUE(PumpUntil([&] { return target.Text() == u"定型文定型文"; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return !keeper.Keeping(); }, 5000));
    EXPECT_TRUE(UsersContentBack());
}

TEST_F(DesktopTextInsertKept, TheSnippetStaysWhereTheClipboardChangedNobodyTookItOrAnotherProgramReadItFirst)
{
    struct Case {
        const char* what;
        ostrel::win::SendInputFn send;
        bool readFirst;  // another program reads the clipboard before the target's paste
        bool changedAfter;
    } cases[] = {
        {"changed by another program after the paste", PastingSend::Send, false, true},
        {"not taken within the bound", CountingSend::Send, false, false},
        {"read first by another program", PastingSend::Send, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ostrel::test::PutClipboard(kUsersText, kPrivateFormat, kPrivateBytes));
        ::SetWindowTextW(target.edit(), L"");
        CountingSend::shortByOne = false;
        ostrel::win::ClipboardKeeper keeper(300, 500);
        EXPECT_EQ(Insert(keeper, kPaste, c.send), InsertNotice::None);
        // Opened without a window, as many programs open it: not the target's paste.
        if (c.readFirst) {
            EXPECT_EQ(ReadClipboard(), u"定型文");
        }
        if (c.send == PastingSend::Send) {
            ASSERT_TRUE(PumpUntil([&] { return target.Text() == u"定型文"; }, 5000));
        }
        if (c.changedAfter) {
            ASSERT_TRUE(ostrel::test::PutClipboard(u"other"));
        }
        ASSERT_TRUE(PumpUntil([&] { return !keeper.Keeping(); }, 5000));
        EXPECT_EQ(ReadClipboard(), c.changedAfter ? u"other" : u"定型文");
        EXPECT_EQ(ostrel::test::ReadClipboardFormat(kPrivateFormat), std::nullopt);
    }
}

TEST_F(DesktopTextInsertKept, WhereTheTextWaitsForTheUserItIsOnTheClipboardForRealAndNothingComesBack)
{
    struct Case {
        const char* what;
        ostrel::InsertDecision decision;
        bool shortByOne;
        InsertNotice notice;
    } cases[] = {
        {"no target", {InsertSteps::ClipboardOnly, InsertNotice::NoTarget}, false, InsertNotice::NoTarget},
        {"keys not all taken", kPaste, true, InsertNotice::KeysNotSent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ostrel::test::PutClipboard(kUsersText, kPrivateFormat, kPrivateBytes));
        ostrel::win::ClipboardKeeper keeper(100);
        CountingSend::shortByOne = c.shortByOne;
        EXPECT_EQ(Insert(keeper, c.decision, CountingSend::Send), c.notice);
        EXPECT_FALSE(keeper.Keeping());
        EXPECT_EQ(ReadClipboard(), u"定型文");
    }
    // A text still offered when the keeper goes stays on the clipboard.
    ASSERT_TRUE(ostrel::test::PutClipboard(kUsersText));
    {
        ostrel::win::ClipboardKeeper keeper(100);
        CountingSend::shortByOne = false;
        EXPECT_EQ(Insert(keeper, kPaste, CountingSend::Send), InsertNotice::None);
        EXPECT_TRUE(keeper.Keeping());
    }
    EXPECT_EQ(ReadClipboard(), u"定型文");
}

// A second insert while another program holds the clipboard over the retry fails with the
// clipboard's error and leaves the first one's keeping as it was: the user's content still comes
// back. Meanwhile a template's {{clipboard}} is the user's text, as kept.
TEST_F(DesktopTextInsertKept, ABusyClipboardAtASecondInsertLeavesTheFirstOnesContentToComeBack)
{
    ostrel::win::ClipboardKeeper keeper(500);
    EXPECT_EQ(Insert(keeper, kPaste), InsertNotice::None);
    ASSERT_TRUE(PumpUntil([&] { return target.Text() == u"定型文"; }, 5000));
    ASSERT_TRUE(keeper.Keeping());
    EXPECT_EQ(keeper.KeptText(), kUsersText);

    // Another program's thread holds the clipboard open until the insert has failed.
    const ostrel::win::UniqueHandle opened(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread holder([&] {
        const bool open = ::OpenClipboard(nullptr) != FALSE;
        ::SetEvent(opened.get());
        ::WaitForSingleObject(release.get(), 10000);
        if (open) ::CloseClipboard();
    });
    ::WaitForSingleObject(opened.get(), 5000);
    EXPECT_THROW(Insert(keeper, kPaste), ostrel::Error);
    ::SetEvent(release.get());
    holder.join();

    EXPECT_TRUE(keeper.Keeping());
    ASSERT_TRUE(PumpUntil([&] { return !keeper.Keeping(); }, 5000));
    EXPECT_TRUE(UsersContentBack());
}

// A password manager's clipboard, marked as not for clipboard monitors, is not kept: the snippet
// replaces it as with the option off, and nothing of it is published again.
TEST_F(DesktopTextInsertKept, AClipboardMarkedAsNotForMonitorsIsNotKept)
{
    for (const wchar_t* mark : {L"ExcludeClipboardContentFromMonitorProcessing", L"Clipboard Viewer Ignore"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(mark)));
        ASSERT_TRUE(ostrel::test::PutClipboard(u"password-123", mark, std::string(1, '\0')));
        ::SetWindowTextW(target.edit(), L"");
        ostrel::win::ClipboardKeeper keeper(100);
        EXPECT_EQ(Insert(keeper, kPaste), InsertNotice::None);
        EXPECT_FALSE(keeper.Keeping());
        ASSERT_TRUE(PumpUntil([&] { return target.Text() == u"定型文"; }, 5000));
        EXPECT_EQ(ReadClipboard(), u"定型文");
        // The snippet carries a mark of its own, kept from the history as it is.
        const bool ownMark = std::wstring_view(mark) == ostrel::win::kNotForMonitorsFormat;
        EXPECT_EQ(ostrel::test::ReadClipboardFormat(mark),
                  ownMark ? std::optional<std::string>(std::string(4, '\0')) : std::nullopt);
    }
}

// A program that reads the clipboard as soon as it changes (as those that mirror it to a remote or
// virtual machine do), before the paste's keys: its read is no paste, and the user's content is
// not put back. A paste the target handles later still gets the snippet, never the old content.
// The keeper's steps as the insert takes them, the read waiting on this thread when the keys go.
TEST_F(DesktopTextInsertKept, AReadBeforeThePastesKeysIsNoPasteAndNothingIsPutBack)
{
    ASSERT_TRUE(ostrel::test::PutClipboard(u"password-123"));
    // The mirror's reader: a window of the target's program that reads the text once it changed.
    const DWORD before = ::GetClipboardSequenceNumber();
    std::u16string read;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        HWND own = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        for (int i = 0; i < 5000 && ::GetClipboardSequenceNumber() == before; ++i) ::Sleep(1);
        if (::OpenClipboard(own)) {
            if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
                ostrel::win::GlobalLockGuard lock(data);
                if (lock.get()) read = static_cast<const char16_t*>(lock.get());
            }
            ::CloseClipboard();
        }
        ::DestroyWindow(own);
        done = true;
    });
    ostrel::win::ClipboardKeeper keeper(100);
    ASSERT_TRUE(keeper.Offer(u"定型文", {.keptFromHistory = true}, {target.top(), target.edit()}));
    // The read's request waits on this thread when the keys are about to go.
    for (int i = 0; i < 5000 && !(HIWORD(::GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && !done; ++i) ::Sleep(1);
    keeper.PasteKeysSending();
    keeper.InsertEnded(InsertNotice::None);
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, 10000));
    reader.join();
    EXPECT_EQ(read, u"定型文");
    ASSERT_TRUE(PumpUntil([&] { return !keeper.Keeping(); }, 5000));
    EXPECT_EQ(ReadClipboard(), u"定型文");
    // The target's own paste, handled after the settle.
    ::SetWindowTextW(target.edit(), L"");
    ::PostMessageW(target.edit(), WM_PASTE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return target.Text() == u"定型文"; }, 5000)) << "the edit got the old content";
}
