#pragma once
// The text of the ostrel::Error a call throws, for comparing with the exact report.
#include "core/Error.h"

#include <string>
#include <utility>

namespace ostrel::test {

// Runs the call and gives the text of the ostrel::Error it throws; "(no error)" when it throws
// none. Other exceptions go through to the test.
template <typename F>
std::u16string ErrorText(F&& call)
{
    try {
        std::forward<F>(call)();
    } catch (const Error& e) {
        return e.text();
    }
    return u"(no error)";
}

}  // namespace ostrel::test
