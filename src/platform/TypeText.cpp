#include "platform/TypeText.h"

#include "core/TypedKeys.h"
#include "platform/App.h"

#include <vector>

namespace ostrel::win {

namespace {

// How long the target's thread may take to come back to its message loop after a chunk before
// the next one goes anyway (the keys wait in its queue meanwhile); a thread the system takes as
// hung (no answer for 5 s) is not waited for at all.
constexpr UINT kTargetAnswerMs = 100;

// Sends the keys in one call; true when the system took every one (fewer: the input was blocked,
// another desktop in front such as a locked screen or a UAC prompt).
bool SendTyped(const std::vector<TypedKey>& keys, SendInputFn send)
{
    std::vector<INPUT> inputs(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyStroke& k = keys[i].stroke;
        INPUT& in = inputs[i];
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = k.vk;
        in.ki.wScan = k.scan;
        in.ki.dwFlags = (keys[i].unicode ? KEYEVENTF_UNICODE : 0) | (k.up ? KEYEVENTF_KEYUP : 0) |
                        (k.extended ? KEYEVENTF_EXTENDEDKEY : 0);
    }
    return send(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// Lets the target read what it was sent before more comes: waits until its thread answers a
// message (it is back in its message loop, reading its input), at most kTargetAnswerMs. The
// messages sent to this thread meanwhile are handled (a request for the clipboard's data).
void LetTargetRead(const InsertTarget& target)
{
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(target.focus ? target.focus : ::GetAncestor(target.window, GA_ROOT), WM_NULL, 0, 0,
                          SMTO_NORMAL | SMTO_ABORTIFHUNG, kTargetAnswerMs, &answer);
    HandleSentMessages();
}

}  // namespace

TypeOutcome TypeText(std::u16string_view text, const InsertTarget& target, SendInputFn send)
{
    if (!StillInFront(target)) return TypeOutcome::TargetLeft;
    if (text.empty()) return TypeOutcome::Typed;
    const ostrel::ScanMapping scanOf = ScanMappingOf(target);
    // The release goes out in the first chunk's call: no key of the user's can come between.
    std::vector<TypedKey> keys = ReleaseKeystrokes(HeldModifiers(), scanOf);
    bool first = true;
    for (std::u16string_view piece : TypedChunks(text)) {
        if (!first) {
            LetTargetRead(target);
            if (!StillInFront(target)) return TypeOutcome::TargetLeft;
        }
        first = false;
        const std::vector<TypedKey> typed = TypedKeystrokes(piece, scanOf);
        keys.insert(keys.end(), typed.begin(), typed.end());
        if (!keys.empty() && !SendTyped(keys, send)) return TypeOutcome::KeysNotTaken;
        keys.clear();
    }
    return TypeOutcome::Typed;
}

}  // namespace ostrel::win
