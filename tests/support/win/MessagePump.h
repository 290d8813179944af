#pragma once
// This thread's messages handled in a test, as the program's message loop would handle them.
#include "platform/Win.h"

#include <functional>

namespace ostrel::test {

// Handles every message waiting in this thread's queue and returns when none is left.
inline void DispatchPending()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Handles this thread's messages until the condition holds (true) or the time is up (false).
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (true) {
        DispatchPending();
        if (done()) return true;
        if (::GetTickCount64() >= end) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

}  // namespace ostrel::test
