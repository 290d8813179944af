#pragma once
// One running instance per logon session, guarded by a named mutex that the first instance holds
// until this object goes. Only the existence of the name counts; the mutex is never waited on,
// so a killed instance blocks nobody (the system frees its handle).
#include "platform/Win.h"

namespace ostrel::win {

class SingleInstance {
public:
    explicit SingleInstance(const wchar_t* name)
        : mutex_(::CreateMutexW(nullptr, TRUE, name)), another_(mutex_ && ::GetLastError() == ERROR_ALREADY_EXISTS)
    {
    }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another instance holds the name. When the mutex cannot be made at all, the
    // program runs without the guard: false.
    bool AnotherRuns() const { return another_; }
    // Gives the guard back now (before the palette goes, so that a new start is not turned away
    // while this one ends).
    void Release() { mutex_.reset(); }

private:
    UniqueHandle mutex_;
    bool another_;
};

}  // namespace ostrel::win
