// plant.dll: stands for a DLL that someone dropped beside a program, under the name of a system
// DLL that the program or the system loads late. Loaded, it says so on the debugger output and
// answers PlantMarker, so that a test can tell it from the system's DLL of the same name.
#include <windows.h>

extern "C" __declspec(dllexport) int PlantMarker()
{
    return 0x504C4E54;  // "PLNT"
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) OutputDebugStringA("plant.dll loaded");
    return TRUE;
}
