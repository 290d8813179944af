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
#include <optional>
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
    // Static because Send is passed as a plain function pointer, which has no object to keep a
    // count in.
    static inline size_t keys = 0;
    static inline bool shortByOne = false;
    static UINT WINAPI Send(UINT n, LPINPUT, int)
    {
        // The count grows by n even when shortByOne reports less: 4 keys given add 4 here and
        // return 3.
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

// SendInput's stand-in that keeps the virtual keys and flags it is given, and takes them all.
struct RecordingSend {
    struct Key {
        WORD vk;
        bool up;
        bool operator==(const Key&) const = default;
    };
    static inline std::vector<Key> keys;
    static UINT WINAPI Send(UINT n, LPINPUT inputs, int)
    {
        for (UINT i = 0; i < n; ++i) keys.push_back({inputs[i].ki.wVk, (inputs[i].ki.dwFlags & KEYEVENTF_KEYUP) != 0});
        return n;
    }
};

// A chord's keys as the stand-in records them.
std::vector<RecordingSend::Key> Chord(WORD modifier, WORD key)
{
    return {{modifier, false}, {key, false}, {key, true}, {modifier, true}};
}

// A top-level window of a program's own class, in front, whose focus is on a child of another
// class (or on itself without one), which takes the focus back whenever the window is activated.
class ClassWindow {
public:
    ClassWindow(const wchar_t* topClass, const wchar_t* focusClass = nullptr)
    {
        Register(topClass, Proc);
        top_ = ::CreateWindowExW(0, topClass, L"target", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
        focus_ = top_;
        if (focusClass) {
            Register(focusClass, ::DefWindowProcW);
            focus_ = ::CreateWindowExW(0, focusClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, top_, nullptr,
                                       ::GetModuleHandleW(nullptr), nullptr);
        }
        ::SetForegroundWindow(top_);
        ::SetFocus(focus_);
    }
    ~ClassWindow() { ::DestroyWindow(top_); }
    ClassWindow(const ClassWindow&) = delete;
    ClassWindow& operator=(const ClassWindow&) = delete;

    ostrel::win::InsertTarget Target() const { return {top_, focus_}; }
    HWND top() const { return top_; }

private:
    static void Register(const wchar_t* name, WNDPROC proc)
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = name;
        ::RegisterClassW(&wc);
    }
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == WM_SETFOCUS) {
            if (const HWND child = ::GetWindow(window, GW_CHILD)) ::SetFocus(child);
            return 0;
        }
        return ::DefWindowProcW(window, msg, wp, lp);
    }

    HWND top_ = nullptr;
    HWND focus_ = nullptr;
};

constexpr ostrel::InsertDecision kPasteDecision{InsertSteps::ClipboardPaste, InsertNotice::None};

// Inserts text with Left presses back to a mark into target, the palette's part played by another
// window brought to the front first; the keys sent are in RecordingSend::keys.
InsertNotice InsertFromPalette(const ostrel::test::EditWindow& palette, const std::u16string& text,
                               const ostrel::win::InsertTarget& target,
                               std::optional<ostrel::TargetTraits> traits = std::nullopt)
{
    ::SetForegroundWindow(palette.top());
    PumpUntil([&] { return ::GetForegroundWindow() == palette.top(); }, 2000);
    RecordingSend::keys.clear();
    return ostrel::InsertWithKeys(text, kPasteDecision, target, [] {},
                                  {.send = RecordingSend::Send, .caretBack = 2, .traits = traits});
}

}  // namespace

TEST_F(DesktopTextInsert, TeraTermGetsAltVAndExcelsCellEditorCtrlVAndNeitherALeftPress)
{
    using Key = RecordingSend::Key;
    const ostrel::test::EditWindow palette(L"palette", 400, 100);
    {
        ClassWindow teraTerm(L"VTWin32");
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == teraTerm.top(); }, 2000));
        EXPECT_EQ(InsertFromPalette(palette, u"ls -l", teraTerm.Target()), InsertNotice::None);
        EXPECT_EQ(RecordingSend::keys, Chord(VK_MENU, 'V'));
        EXPECT_EQ(ReadClipboard(), u"ls -l");
    }
    {
        ClassWindow excel(L"OstrelTestXLMAIN", L"EXCEL6");
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == excel.top(); }, 2000));
        EXPECT_EQ(InsertFromPalette(palette, u"セル", excel.Target()), InsertNotice::None);
        EXPECT_EQ(RecordingSend::keys, Chord(VK_CONTROL, 'V'));
    }
    // The same window with an ordinary control in focus gets the Left presses after the paste.
    ClassWindow other(L"OstrelTestXLMAIN", L"OstrelTestCell");
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == other.top(); }, 2000));
    EXPECT_EQ(InsertFromPalette(palette, u"セル", other.Target()), InsertNotice::None);
    std::vector<Key> expected = Chord(VK_CONTROL, 'V');
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), {{VK_LEFT, false}, {VK_LEFT, true}});
    EXPECT_EQ(RecordingSend::keys, expected);
}

TEST_F(DesktopTextInsert, APasteRuleComesBeforeTheBuiltInRow)
{
    const ostrel::test::EditWindow palette(L"palette", 400, 100);
    ClassWindow teraTerm(L"VTWin32");
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == teraTerm.top(); }, 2000));
    const auto traits = [&](std::u16string_view value) {
        return ostrel::win::TraitsOf(teraTerm.Target(),
                                     ostrel::ParsePasteRules({{u"class:vtwin32", std::u16string(value)}}).rules);
    };
    // Keys of the user's choice, still no Left press into the terminal.
    EXPECT_EQ(InsertFromPalette(palette, u"ls", teraTerm.Target(), traits(u"Shift+Insert")), InsertNotice::None);
    EXPECT_EQ(RecordingSend::keys, Chord(VK_SHIFT, VK_INSERT));
    // None: the text waits on the clipboard and the window is in front again, without keys.
    ostrel::win::SetClipboardText(u"before");
    EXPECT_EQ(InsertFromPalette(palette, u"ls", teraTerm.Target(), traits(u"None")), InsertNotice::PasteOff);
    EXPECT_TRUE(RecordingSend::keys.empty());
    EXPECT_EQ(ReadClipboard(), u"ls");
    EXPECT_EQ(::GetForegroundWindow(), teraTerm.top());
    // Typed lines into a terminal would run one by one: they wait on the clipboard as well.
    EXPECT_EQ(InsertFromPalette(palette, u"cd /\r\nrm -r x", teraTerm.Target(), traits(u"Type")),
              InsertNotice::TypeLines);
    EXPECT_TRUE(RecordingSend::keys.empty());
    EXPECT_EQ(ReadClipboard(), u"cd /\r\nrm -r x");
}

namespace {

// The user's clipboard before the insert: a text and a private format of a program of theirs.
constexpr wchar_t kPrivateFormat[] = L"Ostrel Test Private";
const std::string kPrivateBytes("\x01\x02kept\x00\xff", 8);
const std::u16string kUsersText = u"ユーザーのクリップボード";

constexpr ostrel::InsertDecision kPaste{InsertSteps::ClipboardPaste, InsertNotice::None};

// The user's text and private format are on the clipboard again.
bool UsersContentBack()
{
    const std::optional<std::string> bytes = ostrel::test::ReadClipboardFormat(kPrivateFormat);
    return ReadClipboard() == kUsersText && bytes && bytes->substr(0, kPrivateBytes.size()) == kPrivateBytes;
}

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
    // The mirror's reader: a window of the target's program that reads the text once it changed
    // (to the offer: the system's own clipboard work may change it before).
    ostrel::win::ClipboardKeeper keeper(100);
    HWND offering = keeper.Hwnd();
    std::u16string read;
    std::atomic<bool> asking{false}, done{false};
    std::thread reader([&] {
        HWND own = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        for (int i = 0; i < 5000 && ::GetClipboardOwner() != offering; ++i) ::Sleep(1);
        // The change is seen while the offer still holds the clipboard open: tried again, as such
        // readers do.
        bool opened = ::OpenClipboard(own) != FALSE;
        for (int i = 0; i < 500 && !opened; ++i) {
            ::Sleep(2);
            opened = ::OpenClipboard(own) != FALSE;
        }
        asking = true;
        if (opened) {
            if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
                ostrel::win::GlobalLockGuard lock(data);
                if (lock.get()) read = static_cast<const char16_t*>(lock.get());
            }
            ::CloseClipboard();
        }
        ::DestroyWindow(own);
        done = true;
    });
    EXPECT_TRUE(keeper.Offer(u"定型文", {.keptFromHistory = true}, {target.top(), target.edit()}));
    // The read's request waits on this thread when the keys are about to go (looked for once the
    // reader asks: the desktop sends this thread's windows messages of its own now and then).
    for (int i = 0; i < 5000 && !asking; ++i) ::Sleep(1);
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

namespace {

// A program of its own thread (LateFocusProgram) whose edit, given WM_PASTE, waits pasteAfterMs
// first (a program that pastes late: a rich web editor, a remote window) and, once the text is in,
// takes no message for busyAfterMs (a program busy after its paste).
class SlowPaster {
public:
    SlowPaster(ostrel::test::LateFocusProgram& program, DWORD pasteAfterMs, DWORD busyAfterMs)
        : edit_(program.edit()), original_(::GetWindowLongPtrW(edit_, GWLP_WNDPROC))
    {
        pasteAfterMs_ = pasteAfterMs;
        busyAfterMs_ = busyAfterMs;
        pasted_ = false;
        original = reinterpret_cast<WNDPROC>(original_);
        ::SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
    }
    ~SlowPaster() { ::SetWindowLongPtrW(edit_, GWLP_WNDPROC, original_); }
    SlowPaster(const SlowPaster&) = delete;
    SlowPaster& operator=(const SlowPaster&) = delete;

    // The paste took the text; the thread may still be busy.
    static bool Pasted() { return pasted_; }

private:
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg != WM_PASTE) return ::CallWindowProcW(original, w, msg, wp, lp);
        ::Sleep(pasteAfterMs_);
        const LRESULT result = ::CallWindowProcW(original, w, msg, wp, lp);
        pasted_ = true;
        ::Sleep(busyAfterMs_);
        return result;
    }
    static inline WNDPROC original = nullptr;
    static inline DWORD pasteAfterMs_ = 0, busyAfterMs_ = 0;
    static inline std::atomic<bool> pasted_{false};
    HWND edit_;
    LONG_PTR original_;
};

// SendInput's stand-in for a program of another thread: the paste's chord posts WM_PASTE to its
// edit; a Left press records what the edit held then.
struct ProgramSend {
    static inline HWND edit = nullptr;
    static inline size_t lefts = 0;
    static inline std::u16string atLeft;
    static UINT WINAPI Send(UINT n, LPINPUT inputs, int)
    {
        if (inputs[0].ki.wVk == VK_LEFT) {
            if (lefts == 0) atLeft = ostrel::test::EditWindow::WindowText(edit);
            lefts += n / 2;
        } else if (edit) {
            ::PostMessageW(edit, WM_PASTE, 0, 0);
        }
        return n;
    }
};

class DesktopKeptProgram : public DesktopTextInsert {
protected:
    void SetUp() override
    {
        DesktopTextInsert::SetUp();
        ASSERT_EQ(::GetForegroundWindow(), program.top());
        ProgramSend::edit = program.edit();
        ProgramSend::lefts = 0;
        ProgramSend::atLeft.clear();
        ASSERT_TRUE(ostrel::test::PutClipboard(kUsersText, kPrivateFormat, kPrivateBytes));
    }
    InsertNotice Insert(ostrel::win::ClipboardKeeper& keeper, size_t caretBack = 0)
    {
        ostrel::test::EditWindow palette(L"palette", 400, 100);
        ::SetForegroundWindow(palette.top());
        PumpUntil([&] { return ::GetForegroundWindow() == palette.top(); }, 2000);
        return ostrel::InsertWithKeys(
            u"定型文", kPaste, {program.top(), program.edit()}, [] {},
            {.keptFromHistory = true, .send = ProgramSend::Send, .caretBack = caretBack, .keeper = &keeper});
    }
    ostrel::test::LateFocusProgram program{0};
};

}  // namespace

// The content goes back only once the target's thread has answered a message sent after the
// settle, so only after its paste is handled. A program that takes no message for 3 s after its
// paste gets nothing back within the 2 s bound: the snippet stays, and nothing comes back later.
// The program's end during the settle puts the content back where the target answers at once,
// and leaves the snippet where it does not.
TEST_F(DesktopKeptProgram, TheContentGoesBackOnlyOnceTheTargetsThreadAnsweredAfterItsPaste)
{
    struct Case {
        const char* what;
        DWORD settleMs;
        DWORD busyAfterMs;
        bool endsInSettle;
        bool back;
    } cases[] = {
        {"answers at once", 100, 0, false, true},
        {"busy for 3 s after its paste", 100, 3000, false, false},
        {"the program ends in the settle, the target answers", 3000, 0, true, true},
        {"the program ends in the settle, the target busy", 3000, 3000, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ostrel::test::PutClipboard(kUsersText, kPrivateFormat, kPrivateBytes));
        SlowPaster paster(program, 0, c.busyAfterMs);
        {
            ostrel::win::ClipboardKeeper keeper(c.settleMs);
            EXPECT_EQ(Insert(keeper), InsertNotice::None);
            ASSERT_TRUE(PumpUntil([] { return SlowPaster::Pasted(); }, 5000)) << "the paste";
            if (!c.endsInSettle) {
                ASSERT_TRUE(PumpUntil([&] { return !keeper.Keeping(); }, 5000));
            }
            EXPECT_TRUE(keeper.Keeping() == c.endsInSettle);
        }
        EXPECT_EQ(UsersContentBack(), c.back);
        if (!c.back) {
            EXPECT_EQ(ReadClipboard(), u"定型文");
            // Nothing comes back once the target answers late.
            ::Sleep(c.busyAfterMs);
            PumpUntil([] { return false; }, 300);
            EXPECT_EQ(ReadClipboard(), u"定型文");
        }
        EXPECT_TRUE(PumpUntil([&] { return program.Text().ends_with(u"定型文"); }, 5000));
    }
}

// A {{cursor}} template's Left presses go once the target has taken the text, also with the
// content not kept (an offer of its own): after a paste the program makes late they come after the
// text, and where the target never asks for it none go (the text stays offered, and is on the
// clipboard for good once the keeper goes).
TEST_F(DesktopKeptProgram, TheLeftPressesWaitForTheTargetToTakeTheText)
{
    struct Case {
        const char* what;
        bool keepsContent;
        DWORD pasteAfterMs;
        bool pastes;
    } cases[] = {
        {"the content kept, a late paste", true, 400, true},
        {"not kept, a late paste", false, 400, true},
        {"not kept, never pasted", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::SetWindowTextW(program.edit(), L"");
        ProgramSend::lefts = 0;
        ProgramSend::atLeft.clear();
        SlowPaster paster(program, c.pasteAfterMs, 0);
        ProgramSend::edit = c.pastes ? program.edit() : nullptr;
        {
            ostrel::win::ClipboardKeeper keeper(100, ostrel::kRestoreTakeBoundMs, c.keepsContent);
            const ULONGLONG start = ::GetTickCount64();
            EXPECT_EQ(Insert(keeper, 1), InsertNotice::None);
            const ULONGLONG took = ::GetTickCount64() - start;
            EXPECT_EQ(ProgramSend::lefts, c.pastes ? 1u : 0u);
            if (c.pastes) {
                EXPECT_EQ(ProgramSend::atLeft, u"定型文") << "the Left press before the text";
            } else {
                EXPECT_GE(took, ostrel::kCaretTakeBoundMs - 50u);
                EXPECT_EQ(::GetClipboardOwner(), keeper.Hwnd()) << "still offered";
            }
        }
        // The keeper gone: a kept content back (the target answered), else the snippet for good.
        if (c.keepsContent) {
            EXPECT_TRUE(UsersContentBack());
        } else {
            EXPECT_EQ(ReadClipboard(), u"定型文");
        }
        ASSERT_TRUE(ostrel::test::PutClipboard(kUsersText, kPrivateFormat, kPrivateBytes));
    }
}

// Where another reader had the text rendered before the paste's keys (a clipboard manager, the
// history), the target's paste asks nothing: the Left presses go a fixed settle after the keys.
TEST_F(DesktopTextInsertKept, TheLeftPressesGoAFixedSettleAfterTheKeysWhereTheTextWasRenderedBefore)
{
    ostrel::win::ClipboardKeeper keeper(100, ostrel::kRestoreTakeBoundMs, false);
    ASSERT_TRUE(keeper.Offer(u"定型文", {.keptFromHistory = true}, {target.top(), target.edit()}, true));
    EXPECT_FALSE(keeper.Keeping());
    EXPECT_EQ(ReadClipboard(), u"定型文");  // a reader of this thread: rendered at once
    keeper.PasteKeysSending();
    const ULONGLONG keys = ::GetTickCount64();
    EXPECT_EQ(keeper.WaitForPasteTaken(), ostrel::CaretWait::RenderedBefore);
    const ULONGLONG waited = ::GetTickCount64() - keys;
    EXPECT_GE(waited, ostrel::kCaretSettleAfterKeysMs - 20u);
    EXPECT_LT(waited, ostrel::kCaretTakeBoundMs + 0u);
}

namespace {

// clipreader.exe (tests/win/clipreader), started by this program: another process that reads the
// clipboard's text once told to, through a window of its own or without one.
class ClipReader {
public:
    explicit ClipReader(bool withWindow)
    {
        static int made = 0;
        const std::wstring event =
            L"Local\\OstrelClipReader-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
        go_.reset(::CreateEventW(nullptr, TRUE, FALSE, event.c_str()));
        wchar_t self[MAX_PATH]{};
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring exe = self;
        exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"clipreader.exe";
        std::wstring command = L"\"" + exe + L"\" " + (withWindow ? L"window " : L"nowindow ") + event;
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        if (::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            process_.reset(pi.hProcess);
            ::CloseHandle(pi.hThread);
        }
    }
    ~ClipReader()
    {
        if (process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) ::TerminateProcess(process_.get(), 9);
    }
    bool Started() const { return static_cast<bool>(process_); }
    // Tells it to read, and waits (answering the keeper's WM_RENDERFORMAT) until it has; its exit
    // code, 0 for a text read.
    DWORD Read()
    {
        ::SetEvent(go_.get());
        PumpUntil([&] { return ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; }, 10000);
        DWORD code = 99;
        ::GetExitCodeProcess(process_.get(), &code);
        return code;
    }

private:
    ostrel::win::UniqueHandle go_, process_;
};

}  // namespace

// The target's paste is a request from the processes of its windows and those they started, worked
// out at the offer (a WebView2 program's helper reads for it), or, for a target that opens the
// clipboard without a window, a request without one; a program started after the offer is another.
TEST_F(DesktopTextInsertKept, TheTargetsPasteIsARequestFromAProcessItStartedOrWithoutAWindowWhereItReadsSo)
{
    struct Case {
        const char* what;
        bool startedBeforeOffer;
        bool withWindow;
        bool readsWithoutWindow;
        bool back;
    } cases[] = {
        {"a process the target started", true, true, false, true},
        {"a program started after the offer", false, true, false, false},
        {"without a window, where the target reads so", false, false, true, true},
        {"without a window, where the target does not", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ostrel::test::PutClipboard(kUsersText, kPrivateFormat, kPrivateBytes));
        std::optional<ClipReader> reader;
        if (c.startedBeforeOffer) reader.emplace(c.withWindow);
        ostrel::win::ClipboardKeeper keeper(100);
        ASSERT_TRUE(
            keeper.Offer(u"定型文", {.keptFromHistory = true}, {target.top(), target.edit(), c.readsWithoutWindow}));
        if (!reader) reader.emplace(c.withWindow);
        ASSERT_TRUE(reader->Started());
        keeper.PasteKeysSending();
        keeper.InsertEnded(InsertNotice::None);
        EXPECT_EQ(reader->Read(), 0u);
        ASSERT_TRUE(PumpUntil([&] { return !keeper.Keeping(); }, 5000));
        EXPECT_EQ(UsersContentBack(), c.back);
        if (!c.back) {
            EXPECT_EQ(ReadClipboard(), u"定型文");
        }
    }
}
