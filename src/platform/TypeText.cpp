#include "platform/TypeText.h"

namespace ostrel::win {

TypeOutcome TypeText(std::u16string_view, const InsertTarget&, SendInputFn)
{
    return TypeOutcome::KeysNotTaken;
}

}  // namespace ostrel::win
