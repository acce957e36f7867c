#include "base/dll_search.h"

#include <windows.h>

#include "base/paths.h"

DllSearch DllSearchMode = DllSearchUnchanged;

// System DLLs load these by bare name while a program like this one runs:
// other installers' preload lists since their advisories (themes and the
// desktop composition under them, profile and environment helpers, device
// setup and application compatibility under the shell's file functions, the
// property system, the crypto base under RPC's random numbers, accessibility
// under the shell's progress dialogs, the COM catalogue and its resources,
// the access-control provider), and what this program's own dialogs and
// calls bring in: common controls and themes (seen loaded by the system's
// user32 and comdlg32 when the wizard runs under load tracing), version
// services, rich edit for dialog templates that hold one, the shell's
// folder helper, OLE automation, the shell's link helper (saving shortcuts),
// the network provider router (the old-style file dialog's drive list), the
// sharing, offline-files and server-service clients (the shell on Windows
// 7) and the security support providers. A name the running system lacks
// is passed over.
const char PreloadedDllNames[] =
    "uxtheme\0dwmapi\0comctl32\0riched20\0riched32\0shfolder\0oleaut32\0version\0"
    "userenv\0profapi\0setupapi\0apphelp\0propsys\0cryptbase\0oleacc\0comres\0"
    "clbcatq\0ntmarta\0linkinfo\0mpr\0ntshrui\0cscapi\0srvcli\0secur32\0sspicli\0";

namespace {

// LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR and LOAD_LIBRARY_SEARCH_SYSTEM32, which
// the headers declare only for newer targets than this program's.
constexpr DWORD LoadLibrarySearchDllLoadDir = 0x00000100;
constexpr DWORD LoadLibrarySearchSystem32 = 0x00000800;

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCSTR);

// The export of kernel32 of that name as a typed function pointer; null
// when the running Windows lacks it (or name is null). The cast through
// void* keeps the compiler from comparing FARPROC's type with the target's.
template <class Function>
Function FindKernelFunction(const char* name) {
  HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
  if (kernel == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

// Loads every DLL of PreloadedDllNames from the system directory, each
// searching the system directory first for its own DLLs, and keeps them
// loaded for the life of the process. Without boxes for a DLL that the
// system lacks or that cannot load.
void PreloadSystemDlls() {
  char path[PathBufferSize];
  UINT length = GetSystemDirectoryA(path, PathBufferSize);
  if (length == 0 || length >= PathBufferSize) return;
  UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  for (const char* name = PreloadedDllNames; *name != '\0'; name += lstrlenA(name) + 1) {
    path[length] = '\0';
    if (AppendNameWithExtension(path, name, ".dll"))
      /* result not looked at: a missing DLL is none to plant */ LoadLibraryExA(
          path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  /* result not looked at */ SetErrorMode(previousMode);
}

}  // namespace

DllSearch RestrictDllSearch(const char* defaultDirectoriesName) {
  auto setDefault = FindKernelFunction<SetDefaultDllDirectoriesFunction>(defaultDirectoriesName);
  if (setDefault != nullptr && setDefault(LoadLibrarySearchSystem32))
    return DllSearchMode = DllSearchSystemDirectoryOnly;
  // An empty path takes the current directory out of the search.
  auto setDirectory = FindKernelFunction<SetDllDirectoryFunction>("SetDllDirectoryA");
  DllSearchMode = setDirectory != nullptr && setDirectory("") ? DllSearchWithoutCurrentDirectory
                                                              : DllSearchUnchanged;
  PreloadSystemDlls();
  return DllSearchMode;
}

unsigned long NeighbourDllLoadFlags() {
  return DllSearchMode == DllSearchSystemDirectoryOnly
             ? LoadLibrarySearchDllLoadDir | LoadLibrarySearchSystem32
             : LOAD_WITH_ALTERED_SEARCH_PATH;
}
