#include "core/DragOut.h"

namespace ostrel {

std::size_t TextPayloadSize(const std::u16string& text)
{
    return (text.size() + 1) * 2;
}

std::vector<std::uint8_t> TextPayloadBytes(const std::u16string& text)
{
    // Zero-initialised, so the terminating unit is already in place. The length comes from the
    // string, not from a search for a terminator: an inner zero unit is copied like any other.
    std::vector<std::uint8_t> bytes(TextPayloadSize(text), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
    return bytes;
}

std::int32_t QueryContinueDragAnswer(bool escapePressed, std::int32_t keyState)
{
    if (escapePressed) return kDragCancel;
    if ((keyState & kButtonsThatHoldTheDrag) == 0) return kDragDrop;
    return kDragContinue;
}

std::int32_t GiveFeedbackAnswer(std::int32_t /*effect*/)
{
    return kDragUseDefaultCursors;
}

AfterDrag DecideAfterDrag(std::int32_t dragResult, std::uint32_t effect, bool windowUnderCursor, bool topLevelWindow)
{
    if (dragResult == kDragCancel || effect != kDropEffectNone || !windowUnderCursor) return AfterDrag::Nothing;
    return topLevelWindow ? AfterDrag::ForegroundRootAndPaste : AfterDrag::Paste;
}

}  // namespace ostrel
