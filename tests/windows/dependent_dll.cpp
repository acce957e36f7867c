// A DLL that imports planted_dll.dll, which lies beside it: it loads only
// when the search for its own DLLs starts in its folder, as a module
// registered with LOAD_WITH_ALTERED_SEARCH_PATH expects.
#include <windows.h>

extern "C" __declspec(dllimport) int PlantedValue();

extern "C" __declspec(dllexport) int DependentValue() { return PlantedValue(); }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
