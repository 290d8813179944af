#pragma once
// The decisions of a text drag-out, free of any platform call: the bytes a drop target
// receives, the drop source's answers to the drag loop, and what follows a drag that no
// target completed. The platform layer feeds them the values it reads and acts on the result.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel {

// The drag loop's result codes and flags, with the values the OLE headers give them.
inline constexpr std::int32_t kDragContinue = 0;                    // S_OK
inline constexpr std::int32_t kDragDrop = 0x00040100;               // DRAGDROP_S_DROP
inline constexpr std::int32_t kDragCancel = 0x00040101;             // DRAGDROP_S_CANCEL
inline constexpr std::int32_t kDragUseDefaultCursors = 0x00040102;  // DRAGDROP_S_USEDEFAULTCURSORS
inline constexpr std::int32_t kButtonsThatHoldTheDrag = 0x1 | 0x2;  // MK_LBUTTON | MK_RBUTTON
inline constexpr std::uint32_t kDropEffectNone = 0;                 // DROPEFFECT_NONE

// Size in bytes of the text's payload block: its UTF-16 code units and one zero unit.
std::size_t TextPayloadSize(const std::u16string& text);

// The payload itself: every code unit of the text (inner zero units included) as UTF-16LE,
// then one zero unit.
std::vector<std::uint8_t> TextPayloadBytes(const std::u16string& text);

// IDropSource::QueryContinueDrag: Escape cancels whatever the buttons do; otherwise the drag
// goes on while the left or the right button is held and drops once both are up.
std::int32_t QueryContinueDragAnswer(bool escapePressed, std::int32_t keyState);

// IDropSource::GiveFeedback: the system's own cursors for every effect.
std::int32_t GiveFeedbackAnswer(std::int32_t effect);

// What follows the drag.
enum class AfterDrag {
    Nothing,                 // a target took the text, or there is no window to paste into
    Paste,                   // post WM_PASTE to the window under the cursor
    ForegroundRootAndPaste,  // make its top-level window foreground first, then post
};

// A drag the user cancelled (Escape: the drag loop's result is kDragCancel) ends with nothing
// more: the text stays on the clipboard, but nothing is brought forward or pasted, so that a
// cancel over a terminal never runs the snippet. A drop no target took pastes instead.
AfterDrag DecideAfterDrag(std::int32_t dragResult, std::uint32_t effect, bool windowUnderCursor, bool topLevelWindow);

}  // namespace ostrel
