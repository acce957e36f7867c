// A DLL to plant beside a program under the names of system DLLs: when
// anything loads it, its entry point leaves an empty file named after the
// DLL's own path with ".ran" appended, which tests/wine/planted_dlls.sh
// looks for. Built without the C runtime, so that it imports kernel32
// alone. PlantedValue is there for dependent_dll.cpp to import.
#include <windows.h>

extern "C" __declspec(dllexport) int PlantedValue() { return 42; }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  char marker[MAX_PATH + 8];
  DWORD length = GetModuleFileNameA(instance, marker, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return TRUE;
  lstrcatA(marker, ".ran");
  HANDLE file = CreateFileA(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return TRUE;
}
