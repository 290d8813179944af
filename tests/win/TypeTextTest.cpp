// A text typed as characters (src/platform/TypeText): what arrives in an edit through the real
// SendInput, the records SendInput is given (characters, Enter with its scan code, held modifiers
// released first), and the rest held back once the window or its control is no longer the target.
#include "platform/TypeText.h"

#include "core/TypedKeys.h"
#include "support/win/MessagePump.h"
#include "support/win/OleThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using ostrel::kTypedChunkUnits;
using ostrel::test::PumpUntil;
using ostrel::win::InsertTarget;
using ostrel::win::TypeOutcome;

namespace {

// Front window, focus and key state belong to the whole desktop, so these tests depend on what
// else is in front or held while they run.
class DesktopTypeText : public ostrel::test::SharedDesktop {};

// A topmost window of this thread with two edits, the first in front with the focus. The edits
// scroll, so that typing is never stopped at their visible area.
class TwoEdits {
public:
    // The edits are children of the one popup, each 400 wide and 150 high, stacked to fill its 300
    // units of height.
    TwoEdits(int x, int y)
    {
        top_ = ::CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"Type here", WS_POPUP | WS_VISIBLE, x, y, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
        for (int i = 0; i < 2; ++i)
            edits_[i] = ::CreateWindowExW(0, L"EDIT", L"",
                                          WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 0,
                                          i * 150, 400, 150, top_, nullptr, nullptr, nullptr);
        ::SetForegroundWindow(top_);
        ::SetFocus(edits_[0]);
        // Coming to the front can take a while, so messages are pumped for up to two seconds. The
        // result is dropped: a window that stays behind shows up only in a test's own checks.
        PumpUntil([this] { return ::GetForegroundWindow() == top_; }, 2000);
    }
    // Destroying the popup destroys both edits with it.
    ~TwoEdits() { ::DestroyWindow(top_); }
    // A copy would destroy the same window a second time.
    TwoEdits(const TwoEdits&) = delete;
    TwoEdits& operator=(const TwoEdits&) = delete;

    HWND top() const { return top_; }
    HWND edit(int i = 0) const { return edits_[i]; }
    InsertTarget target() const { return {top_, edits_[0]}; }
    std::u16string Text() const
    {
        // One unit more than the length, because GetWindowTextW also writes a closing null. For
        // one character the buffer has 2 units, the call returns 1, and the resize cuts the null
        // off; an empty edit gives an empty string.
        std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(edits_[0])) + 1, L'\0');
        text.resize(static_cast<size_t>(::GetWindowTextW(edits_[0], text.data(), static_cast<int>(text.size()))));
        // wchar_t is 16 bits on Windows, so units carry over one to one and surrogate pairs stay
        // whole.
        return {text.begin(), text.end()};
    }

private:
    HWND top_ = nullptr, edits_[2]{};
};

// SendInput's stand-in: keeps each call's records and takes all of them (or one fewer), and runs
// what a test asks for after its first call.
struct RecordingSend {
    // Static, since a function with SendInput's signature has no parameter through which to reach
    // an object. The state therefore outlives a test.
    static inline std::vector<std::vector<INPUT>> calls;
    static inline bool shortByOne = false;
    static inline bool forward = false;  // hand the records on to the system too
    static inline std::function<void()> afterFirst;
    // Needed before each recorded run: calls would otherwise add up, and an afterFirst left behind
    // refers to windows of the test that set it.
    static void Reset()
    {
        calls.clear();
        shortByOne = forward = false;
        afterFirst = nullptr;
    }
    static UINT WINAPI Send(UINT n, LPINPUT inputs, int size)
    {
        // A wrong record size takes nothing and is not recorded, so a test sees it as a missing
        // call.
        if (size != static_cast<int>(sizeof(INPUT))) return 0;
        // Copied, as the caller's array need not outlive the call.
        calls.emplace_back(inputs, inputs + n);
        if (forward) ::SendInput(n, inputs, size);
        // Runs after the records are stored but before the sender returns, so a change made here
        // falls between the first chunk and the second.
        if (calls.size() == 1 && afterFirst) afterFirst();
        return shortByOne ? n - 1 : n;
    }
};

bool AnyModifierHeld()
{
    // The high bit of GetAsyncKeyState means the key is down now.
    for (int vk : ostrel::kSideModifiers)
        if (::GetAsyncKeyState(vk) & 0x8000) return true;
    return false;
}

// A text of several chunks: lines of Japanese with a surrogate pair, ending in CR LF.
std::u16string SeveralChunks()
{
    // Each pass adds 16 units: 12 characters, 2 for the surrogate pair, 2 for CR LF. The loop ends
    // once two chunks' worth and 10 units more are reached.
    std::u16string text;
    while (text.size() < 2 * kTypedChunkUnits + 10) text += u"お世話になっております。\U00020BB7\r\n";
    return text;
}

}  // namespace

TEST_F(DesktopTypeText, TheEditGetsExactlyTheTextEachLineBreakAsANewLine)
{
    TwoEdits window(100, 100);
    ASSERT_EQ(::GetForegroundWindow(), window.top());
    const struct {
        const char* name;
        // The two differ only where a lone CR or LF is typed: each becomes one Enter, which a
        // multiline edit stores as CR LF.
        std::u16string text, arrives;
    } cases[] = {
        {"Japanese", u"「田中様、お世話になっております。」", u"「田中様、お世話になっております。」"},
        {"surrogate pair", u"\U00020BB7野家", u"\U00020BB7野家"},
        {"CR LF, lone CR, lone LF", u"一行目\r\n二行目\r三行目\nfour", u"一行目\r\n二行目\r\n三行目\r\nfour"},
        {"several chunks", SeveralChunks(), SeveralChunks()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetWindowTextW(window.edit(), L"");
        EXPECT_EQ(ostrel::win::TypeText(c.text, window.target()), TypeOutcome::Typed);
        // SendInput only queues the keys; the edit belongs to this thread and gets them while
        // messages are pumped here.
        EXPECT_TRUE(PumpUntil([&] { return window.Text() == c.arrives; }, 5000))
            << "edit holds " << window.Text().size() << " of " << c.arrives.size() << " units";
    }
}

TEST_F(DesktopTypeText, SendInputIsGivenCharactersAndEnterWithItsScanCodeOneCallAChunk)
{
    // A held modifier would put its release ahead of the characters, and the exact list below
    // would not match.
    if (AnyModifierHeld()) GTEST_SKIP() << "a modifier is held on this desktop";
    TwoEdits window(100, 100);
    RecordingSend::Reset();
    EXPECT_EQ(ostrel::win::TypeText(u"a\r\n\U00020BB7", window.target(), RecordingSend::Send), TypeOutcome::Typed);
    ASSERT_EQ(RecordingSend::calls.size(), 1u);
    // MapVirtualKeyW gives 0 when the layout has no scan code for Enter; the table then expects
    // 0x1C.
    const WORD enterScan = static_cast<WORD>(::MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC) & 0xFF);
    // Eight records for five units: a press and a release for the letter, one Enter for CR and LF
    // together, and a pair for each half of U+20BB7, 0xD842 then 0xDFB7.
    const struct {
        WORD vk, scan;
        DWORD flags;
    } expected[] = {
        {0, u'a', KEYEVENTF_UNICODE},
        {0, u'a', KEYEVENTF_UNICODE | KEYEVENTF_KEYUP},
        {VK_RETURN, enterScan ? enterScan : WORD{0x1C}, 0},
        {VK_RETURN, enterScan ? enterScan : WORD{0x1C}, KEYEVENTF_KEYUP},
        {0, 0xD842, KEYEVENTF_UNICODE},
        {0, 0xD842, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP},
        {0, 0xDFB7, KEYEVENTF_UNICODE},
        {0, 0xDFB7, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP},
    };
    const std::vector<INPUT>& given = RecordingSend::calls[0];
    // Must stop the test on a mismatch, as the loop indexes the expected table by the same count.
    ASSERT_EQ(given.size(), std::size(expected));
    for (size_t i = 0; i < given.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(given[i].type, static_cast<DWORD>(INPUT_KEYBOARD));
        EXPECT_EQ(given[i].ki.wVk, expected[i].vk);
        EXPECT_EQ(given[i].ki.wScan, expected[i].scan);
        EXPECT_EQ(given[i].ki.dwFlags, expected[i].flags);
    }

    // One call a chunk; a call the system took short of ends the typing.
    const std::u16string text = SeveralChunks();
    RecordingSend::Reset();
    EXPECT_EQ(ostrel::win::TypeText(text, window.target(), RecordingSend::Send), TypeOutcome::Typed);
    EXPECT_EQ(RecordingSend::calls.size(), ostrel::TypedChunks(text).size());
    RecordingSend::Reset();
    // The first call reports one record fewer than given, so no second call may follow.
    RecordingSend::shortByOne = true;
    EXPECT_EQ(ostrel::win::TypeText(text, window.target(), RecordingSend::Send), TypeOutcome::KeysNotTaken);
    EXPECT_EQ(RecordingSend::calls.size(), 1u);
}

TEST_F(DesktopTypeText, AModifierStillHeldIsReleasedInTheFirstCallBeforeTheCharacters)
{
    if (AnyModifierHeld()) GTEST_SKIP() << "a modifier is held on this desktop";
    TwoEdits window(100, 100);
    INPUT press{};
    press.type = INPUT_KEYBOARD;
    press.ki.wVk = VK_LCONTROL;
    press.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(VK_LCONTROL, MAPVK_VK_TO_VSC));
    ASSERT_EQ(::SendInput(1, &press, sizeof press), 1u);
    if (!PumpUntil([] { return (::GetAsyncKeyState(VK_LCONTROL) & 0x8000) != 0; }, 2000)) {
        // The press was sent even though it was not seen, so it is released before skipping, or
        // the key could stay down for the desktop.
        press.ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(1, &press, sizeof press);
        GTEST_SKIP() << "a key pressed with SendInput is not seen held here";
    }
    RecordingSend::Reset();
    RecordingSend::forward = true;  // the release lets the key go for real
    EXPECT_EQ(ostrel::win::TypeText(u"済", window.target(), RecordingSend::Send), TypeOutcome::Typed);
    ASSERT_EQ(RecordingSend::calls.size(), 1u);
    const std::vector<INPUT>& given = RecordingSend::calls[0];
    // The release of Ctrl, then the press and release of the one character.
    ASSERT_EQ(given.size(), 3u);
    EXPECT_EQ(given[0].ki.wVk, VK_LCONTROL);
    EXPECT_EQ(given[0].ki.dwFlags, static_cast<DWORD>(KEYEVENTF_KEYUP));
    EXPECT_NE(given[0].ki.wScan, 0);
    EXPECT_EQ(given[1].ki.dwFlags, static_cast<DWORD>(KEYEVENTF_UNICODE));
    EXPECT_TRUE(PumpUntil([&] { return window.Text() == u"済" && !(::GetAsyncKeyState(VK_LCONTROL) & 0x8000); }, 5000));
}

TEST_F(DesktopTypeText, TheRestIsNotSentOnceTheWindowOrItsControlIsNoLongerTheTarget)
{
    TwoEdits target(100, 100);
    // Built second, so it takes the front from the first window.
    TwoEdits other(550, 100);  // in front now
    const std::u16string text = SeveralChunks();
    const size_t chunks = ostrel::TypedChunks(text).size();
    // With three chunks or more, stopping after one is clearly told apart from sending all.
    ASSERT_GE(chunks, 3u);

    RecordingSend::Reset();
    EXPECT_EQ(ostrel::win::TypeText(text, target.target(), RecordingSend::Send), TypeOutcome::TargetLeft);
    EXPECT_TRUE(RecordingSend::calls.empty()) << "another window in front before the first chunk";

    const struct {
        const char* name;
        InsertTarget remembered;
        std::function<void()> afterFirst;
        TypeOutcome outcome;
        // One call means the change made during the first chunk was noticed before the second; a
        // null focus leaves the control unchecked, so all chunks go out.
        size_t calls;
    } cases[] = {
        {"another window comes to the front", target.target(), [&] { ::SetForegroundWindow(other.top()); },
         TypeOutcome::TargetLeft, 1},
        {"the window moves the focus to another control", target.target(), [&] { ::SetFocus(target.edit(1)); },
         TypeOutcome::TargetLeft, 1},
        {"no focus known: only the window counts",
         {target.top(), nullptr},
         [&] { ::SetFocus(target.edit(1)); },
         TypeOutcome::Typed,
         chunks},
        {"the window is hidden", target.target(), [&] { ::ShowWindow(target.top(), SW_HIDE); }, TypeOutcome::TargetLeft,
         1},
    };
    // Each case starts by undoing the one before, which may have hidden the window, moved the
    // focus or brought the other window forward.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::ShowWindow(target.top(), SW_SHOW);
        ::SetForegroundWindow(target.top());
        ::SetFocus(target.edit());
        ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == target.top(); }, 2000));
        RecordingSend::Reset();
        // Set after Reset, which clears it.
        RecordingSend::afterFirst = c.afterFirst;
        EXPECT_EQ(ostrel::win::TypeText(text, c.remembered, RecordingSend::Send), c.outcome);
        EXPECT_EQ(RecordingSend::calls.size(), c.calls);
    }
}
