/*
 * Limits the process's default DLL search to the system folder through SetDefaultDllDirectories.
 */
#include "platform/Hardening.h"

#include <windows.h>

namespace ostrel::win {

bool LoadLibrariesFromSystemOnly() noexcept
{
    return ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

}  // namespace ostrel::win
