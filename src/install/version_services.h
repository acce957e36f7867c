// The version services of version.dll, reached at run time. The program does
// not import version.dll: a setup program is usually started from a folder
// that anyone can write to (a downloads folder), and on old systems
// version.dll is not a known DLL, so an import would load whatever copy lies
// beside the program. The library is loaded from the system directory by its
// full path instead, once per run, and stays loaded.
#pragma once

#include <windows.h>
#include <winver.h>

// The four functions the installation uses, with the prototypes of the
// Windows SDK (whose VerFindFileA takes its input strings as const; older
// headers declare them without, the same call).
struct VersionServices {
  DWORD(WINAPI* getFileVersionInfoSize)(LPCSTR fileName, LPDWORD handle);
  BOOL(WINAPI* getFileVersionInfo)(LPCSTR fileName, DWORD handle, DWORD length,
                                   LPVOID data);
  BOOL(WINAPI* verQueryValue)(LPCVOID block, LPCSTR subBlock, LPVOID* value,
                              PUINT length);
  DWORD(WINAPI* verFindFile)(DWORD flags, LPCSTR fileName, LPCSTR windowsDir,
                             LPCSTR appDir, LPSTR currentDir,
                             PUINT currentDirLength, LPSTR destinationDir,
                             PUINT destinationDirLength);
};

// The services, loaded on the first call from <system directory>\version.dll;
// null when the library or one of the functions cannot be had. Only the
// first call tries: later calls give its answer.
const VersionServices* GetVersionServices();

// Loads the services from the library at libraryPath in place of the system
// directory's (which a test uses to see a library that is missing or lacks
// the functions). The same answer as GetVersionServices, which gives it from
// then on; a library without all four functions is freed again.
const VersionServices* LoadVersionServicesFrom(const char* libraryPath);

// Frees the library and forgets the answer, so that the next call loads
// again. Safe when nothing was loaded.
void FreeVersionServices();
