// What the insert learns of a window's process and what it sends there (src/platform/Input): the
// integrity query on this process, on an ordinary other one and on one that refuses it; the
// keys of the paste as SendInput is given them, and as a window of this process receives them;
// the foreground given back.
#include "platform/Input.h"

#include "core/AsciiCase.h"
#include "platform/Clipboard.h"
#include "support/win/EditWindow.h"
#include "support/win/LateFocusProgram.h"
#include "support/win/MessagePump.h"
#include "support/win/OleThread.h"

#include <gtest/gtest.h>

#include <aclapi.h>

#include <string>
#include <thread>
#include <vector>

using ostrel::Integrity;
using ostrel::IntegrityRead;
using ostrel::PasteChord;
using ostrel::TargetState;
using ostrel::test::PumpUntil;
using ostrel::win::UniqueHandle;

namespace {

// This test program started again, suspended: an ordinary process of the same user, stopped by
// the destructor.
class SuspendedChild {
public:
    SuspendedChild()
    {
        wchar_t path[MAX_PATH]{};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(path) + L"\" --gtest_list_tests";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                             &pi)) {
            process_.reset(pi.hProcess);
            ::CloseHandle(pi.hThread);
            pid_ = pi.dwProcessId;
        }
    }
    ~SuspendedChild()
    {
        if (process_) ::TerminateProcess(process_.get(), 0);
    }
    SuspendedChild(const SuspendedChild&) = delete;
    SuspendedChild& operator=(const SuspendedChild&) = delete;

    HANDLE full() const { return process_.get(); }
    // The process opened as another program would open it.
    UniqueHandle Open(DWORD access) const { return UniqueHandle(::OpenProcess(access, FALSE, pid_)); }

private:
    UniqueHandle process_;
    DWORD pid_ = 0;
};

// Takes every right on the child's token away from everybody, as an administrator's token stands
// to a program that is not one.
bool CloseToken(HANDLE process)
{
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(process, READ_CONTROL | WRITE_DAC, &raw)) return false;
    UniqueHandle token(raw);
    ACL empty;
    ::InitializeAcl(&empty, sizeof empty, ACL_REVISION);
    return ::SetSecurityInfo(token.get(), SE_KERNEL_OBJECT,
                             DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, &empty,
                             nullptr) == ERROR_SUCCESS;
}

}  // namespace

TEST(ProcessIntegrity, ThisProcessAndAnOrdinaryOtherReadAlikeAndARefusedQueryIsDenied)
{
    const Integrity ours = ostrel::win::IntegrityOf(::GetCurrentProcess());
    // Wine keeps no integrity levels but answers the query, with the same level for every process.
    ASSERT_EQ(ours.read, IntegrityRead::Level);
    EXPECT_GE(ours.rid, static_cast<std::uint32_t>(SECURITY_MANDATORY_LOW_RID));

    SuspendedChild child;
    ASSERT_TRUE(child.full());
    {
        const UniqueHandle limited = child.Open(PROCESS_QUERY_LIMITED_INFORMATION);
        ASSERT_TRUE(limited);
        const Integrity theirs = ostrel::win::IntegrityOf(limited.get());
        ASSERT_EQ(theirs.read, IntegrityRead::Level);
        EXPECT_EQ(theirs.rid, ours.rid);
        EXPECT_EQ(ostrel::CompareIntegrity(ours, theirs), TargetState::Reachable);
    }
    // The process opens, its token does not: what meets a program at an administrator's process.
    ASSERT_TRUE(CloseToken(child.full()));
    const UniqueHandle limited = child.Open(PROCESS_QUERY_LIMITED_INFORMATION);
    ASSERT_TRUE(limited);
    const Integrity refused = ostrel::win::IntegrityOf(limited.get());
    EXPECT_EQ(refused.read, IntegrityRead::Denied);
    EXPECT_EQ(ostrel::CompareIntegrity(ours, refused), TargetState::NotQueryable);
}

namespace {

class DesktopInsertInput : public ostrel::test::SharedDesktop {};

// A top-level window with an EDIT that fills it, in front with the focus in the edit.
class EditInFront : public ostrel::test::EditWindow {
public:
    EditInFront() : EditWindow(L"Insert here", 100, 100)
    {
        ::SetForegroundWindow(top());
        ::SetFocus(edit());
        PumpUntil([this] { return ::GetForegroundWindow() == top(); }, 2000);
    }
};

// SendInput's stand-in: keeps what it is given and takes all of it, or one key fewer.
struct FakeSend {
    static inline std::vector<INPUT> given;
    static inline bool shortByOne = false;
    static UINT WINAPI Send(UINT n, LPINPUT inputs, int size)
    {
        if (size != static_cast<int>(sizeof(INPUT))) return 0;
        given.assign(inputs, inputs + n);
        return shortByOne ? n - 1 : n;
    }
};

}  // namespace

TEST_F(DesktopInsertInput, SendPasteGivesEveryKeyItsScanCodeAndTellsWhetherAllWereTaken)
{
    for (int vk : ostrel::kSideModifiers)
        if (::GetAsyncKeyState(vk) & 0x8000) GTEST_SKIP() << "a modifier is held on this desktop: " << vk;
    struct Expected {
        WORD vk;
        bool up, extended;
    };
    const struct {
        PasteChord chord;
        std::vector<Expected> keys;
    } chords[] = {
        {PasteChord::CtrlV,
         {{VK_CONTROL, false, false}, {'V', false, false}, {'V', true, false}, {VK_CONTROL, true, false}}},
        {PasteChord::ShiftInsert,
         {{VK_SHIFT, false, false}, {VK_INSERT, false, true}, {VK_INSERT, true, true}, {VK_SHIFT, true, false}}},
        // Tera Term's: the left Alt as VK_MENU, not extended.
        {PasteChord::AltV, {{VK_MENU, false, false}, {'V', false, false}, {'V', true, false}, {VK_MENU, true, false}}},
    };
    for (const auto& c : chords) {
        SCOPED_TRACE(c.chord.vk);
        FakeSend::shortByOne = false;
        EXPECT_TRUE(ostrel::win::SendPaste(c.chord, FakeSend::Send));
        ASSERT_EQ(FakeSend::given.size(), c.keys.size());
        for (size_t i = 0; i < c.keys.size(); ++i) {
            const KEYBDINPUT& k = FakeSend::given[i].ki;
            EXPECT_EQ(FakeSend::given[i].type, static_cast<DWORD>(INPUT_KEYBOARD));
            EXPECT_EQ(k.wVk, c.keys[i].vk) << i;
            // The layout's scan code, never none: a remote desktop drops a key without one.
            const UINT mapped = ::MapVirtualKeyW(c.keys[i].vk, MAPVK_VK_TO_VSC_EX) & 0xFF;
            EXPECT_NE(k.wScan, 0) << i;
            if (mapped) {
                EXPECT_EQ(k.wScan, mapped) << i;
            }
            // The virtual key stays what programs read: no KEYEVENTF_SCANCODE, no KEYEVENTF_UNICODE.
            const DWORD flags = (c.keys[i].up ? KEYEVENTF_KEYUP : 0) | (c.keys[i].extended ? KEYEVENTF_EXTENDEDKEY : 0);
            EXPECT_EQ(k.dwFlags, flags) << i;
        }
    }
    FakeSend::shortByOne = true;
    EXPECT_FALSE(ostrel::win::SendPaste(PasteChord::CtrlV, FakeSend::Send));
}

TEST_F(DesktopInsertInput, BothChordsPasteIntoTheFocusedEdit)
{
    EditInFront edit;
    ASSERT_EQ(::GetForegroundWindow(), edit.top());
    for (PasteChord chord : {PasteChord::CtrlV, PasteChord::ShiftInsert}) {
        SCOPED_TRACE(chord.vk);
        ::SetWindowTextW(edit.edit(), L"");
        ostrel::win::SetClipboardText(u"挿入された文");
        EXPECT_TRUE(ostrel::win::SendPaste(chord));
        EXPECT_TRUE(PumpUntil([&] { return edit.Text() == u"挿入された文"; }, 5000))
            << "edit holds " << edit.Text().size() << " characters";
    }
}

TEST_F(DesktopInsertInput, TheForegroundGoesBackToTheTargetsTopLevelWindowAndNotToAClosedOne)
{
    EditInFront target;
    EditInFront other;  // in front now
    ASSERT_EQ(::GetForegroundWindow(), other.top());
    EXPECT_TRUE(ostrel::win::GiveForegroundBack({target.edit()}));  // a control: its top-level window comes
    EXPECT_EQ(::GetForegroundWindow(), target.top());

    HWND closed = nullptr;
    {
        EditInFront gone;
        closed = gone.top();
    }
    EXPECT_FALSE(ostrel::win::GiveForegroundBack({closed}));
    EXPECT_FALSE(ostrel::win::GiveForegroundBack({}));
}

TEST_F(DesktopInsertInput, TheTargetIsNoneGoneOrOurOwnAndReachable)
{
    EXPECT_EQ(ostrel::win::InspectTarget(nullptr).state, TargetState::None);
    HWND closed = nullptr;
    {
        EditInFront gone;
        closed = gone.top();
        const ostrel::win::TargetProcess own = ostrel::win::InspectTarget(gone.edit());
        EXPECT_EQ(own.state, TargetState::Reachable);
        EXPECT_EQ(own.windowTitle, u"Insert here");  // the top-level window's, for a control
    }
    EXPECT_EQ(ostrel::win::InspectTarget(closed).state, TargetState::Gone);
}

TEST_F(DesktopInsertInput, ATargetThatGivesItsEditTheFocusBackLateGetsTheTextInThatEdit)
{
    ostrel::test::LateFocusProgram program(300);
    ASSERT_EQ(::GetForegroundWindow(), program.top());
    const ostrel::win::InsertTarget target = ostrel::win::ForegroundTarget();  // at the hotkey
    ASSERT_EQ(target.focus, program.edit());

    EditInFront other;  // the palette's place in front
    ASSERT_EQ(::GetForegroundWindow(), other.top());
    ostrel::win::SetClipboardText(u"遅れて戻る");
    ASSERT_TRUE(ostrel::win::GiveForegroundBack(target));
    // A bound far above the program's delay: the test is about waiting for the control, not about
    // the machine's speed.
    ASSERT_TRUE(ostrel::win::WaitForFocusBack(target, 10000));
    EXPECT_TRUE(ostrel::win::SendPaste(PasteChord::CtrlV, ::SendInput, target));
    EXPECT_TRUE(PumpUntil([&] { return program.Text() == u"遅れて戻る"; }, 5000));
}

TEST_F(DesktopInsertInput, NoKeysGoToAWindowWhoseThreadTakesNoFocus)
{
    EditInFront target;
    const ostrel::win::InsertTarget remembered = ostrel::win::ForegroundTarget();
    ASSERT_EQ(remembered.focus, target.edit());
    ::SetFocus(nullptr);  // nothing of the thread has the focus
    EXPECT_FALSE(ostrel::win::WaitForFocusBack(remembered, 50));
    ::SetFocus(target.edit());
    EXPECT_TRUE(ostrel::win::WaitForFocusBack(remembered, 50));
    // Where no focus was seen at the hotkey, the keys go at once.
    EXPECT_TRUE(ostrel::win::WaitForFocusBack({target.top(), nullptr}, 0));
}

TEST_F(DesktopInsertInput, TheTargetsIdentityTraitsAndPlaceInFrontAreReadFromTheSystem)
{
    EditInFront edit;
    ASSERT_EQ(::GetForegroundWindow(), edit.top());
    const ostrel::win::InsertTarget target = ostrel::win::ForegroundTarget();
    ASSERT_EQ(target.focus, edit.edit());
    // The classes as registered, and this program's executable for both windows' process.
    wchar_t path[MAX_PATH]{};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const ostrel::TargetIdentity identity = ostrel::win::IdentityOf(target);
    EXPECT_TRUE(ostrel::EqualsIgnoringAsciiCase(identity.focusClass, u"Edit"));
    EXPECT_TRUE(ostrel::EqualsIgnoringAsciiCase(identity.rootClass, u"Static"));
    ASSERT_EQ(identity.executables.size(), 2u);
    for (const std::u16string& exe : identity.executables) {
        EXPECT_TRUE(ostrel::EqualsIgnoringAsciiCase(exe, ostrel::win::FromW(path)));
    }
    // A rule for the executable, by its file name in any case, over the ordinary row.
    std::wstring name(path);
    name = name.substr(name.find_last_of(L"\\/") + 1);
    for (wchar_t& c : name) c = static_cast<wchar_t>(::towupper(c));
    EXPECT_EQ(ostrel::win::TraitsOf(target).way, ostrel::PasteWay::Keys);
    EXPECT_EQ(ostrel::win::TraitsOf(target, ostrel::ParsePasteRules({{ostrel::win::FromW(name), u"None"}}).rules).way,
              ostrel::PasteWay::None);

    EXPECT_TRUE(ostrel::win::StillInFront(target));
    EXPECT_FALSE(ostrel::win::IsSingleLineEdit(edit.edit()));  // ES_MULTILINE
    const HWND line =
        ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, edit.top(), nullptr, nullptr, nullptr);
    EXPECT_TRUE(ostrel::win::IsSingleLineEdit(line));
    EXPECT_FALSE(ostrel::win::IsSingleLineEdit(edit.top()));
    // The focus on another control of the target, then another window in front: no longer the target.
    ::SetFocus(line);
    EXPECT_FALSE(ostrel::win::StillInFront(target));
    EXPECT_TRUE(ostrel::win::StillInFront({target.window, nullptr}));
    ostrel::test::EditWindow other(L"other", 400, 100);
    ::SetForegroundWindow(other.top());
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == other.top(); }, 2000));
    EXPECT_FALSE(ostrel::win::StillInFront({target.window, nullptr}));
}
