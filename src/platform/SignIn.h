#pragma once
// Starting the program when the user signs in to Windows: its value under the current user's Run
// key (HKEY_CURRENT_USER\<runKey>, value texts::kRunValueName). Nothing else of the registry is
// read or written.
#include "core/Texts.h"
#include "platform/Win.h"

#include <string>

namespace ostrel::win {

// Whether the value starts exePath (a full path): its program's path names the same file, short
// (8.3) names and ASCII case aside (ostrel::RunValueNames).
bool StartsAtSignIn(const std::wstring& exePath, const wchar_t* runKey = W(texts::kRunKey));

// On: the value is made to start exePath, "<exePath in its long form>" (REG_SZ), also where it
// started another copy of the program. Off: the value goes when it starts exePath; one that starts
// another copy stays. ERROR_SUCCESS, or the system's code of the call that failed.
DWORD SetStartAtSignIn(bool on, const std::wstring& exePath, const wchar_t* runKey = W(texts::kRunKey));

}  // namespace ostrel::win
