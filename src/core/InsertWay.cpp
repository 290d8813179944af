#include "core/InsertWay.h"

namespace ostrel {

bool HasLineBreak(std::u16string_view text) noexcept
{
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

WayDecision DecideWay(const TargetTraits& traits, std::u16string_view text)
{
    switch (traits.way) {
        case PasteWay::Keys:
            break;
        case PasteWay::None:
            return {InsertWay::Clipboard, InsertNotice::PasteOff};
        case PasteWay::Type:
            if (text.size() > kMaxTypedUnits) return {InsertWay::Clipboard, InsertNotice::TypeTooLong};
            if (traits.terminal && HasLineBreak(text)) return {InsertWay::Clipboard, InsertNotice::TypeLines};
            return {InsertWay::Type, InsertNotice::None};
    }
    return {InsertWay::Paste, InsertNotice::None};
}

bool CaretBackGoes(const TargetTraits& traits, const CaretFacts& facts) noexcept
{
    if (!traits.leftMovesCaret || traits.remote) return false;
    if (facts.singleLineEdit && facts.lineBreaks) return false;
    return facts.stillInFront;
}

}  // namespace ostrel
