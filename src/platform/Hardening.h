#pragma once
// Keeps libraries from the user's folders out of the process.
namespace ostrel::win {

// From this call on, every library the process loads by name, itself or through the system on
// its behalf (the shell, OLE and the common controls load helpers late), comes from the system
// folder only. Without it Windows looks in the executable's folder first, so that a DLL dropped
// beside a portable Ostrel.exe, in a Downloads folder say, would run inside the program. Called
// first thing, before anything can load a library. False when the system refused it.
bool LoadLibrariesFromSystemOnly() noexcept;

}  // namespace ostrel::win
