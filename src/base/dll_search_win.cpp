#include "base/dll_search.h"

#include <windows.h>

namespace {

// LOAD_LIBRARY_SEARCH_SYSTEM32, which the headers declare only for newer
// targets than this program's.
constexpr DWORD LoadLibrarySearchSystem32 = 0x00000800;

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCSTR);

// The export of kernel32 of that name as a typed function pointer; null
// when the running Windows lacks it. The cast through void* keeps the
// compiler from comparing FARPROC's type with the target's.
template <class Function>
Function FindKernelFunction(const char* name) {
  HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
  if (kernel == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel, name)));
}

}  // namespace

DllSearch RestrictDllSearch() {
  auto setDefault =
      FindKernelFunction<SetDefaultDllDirectoriesFunction>("SetDefaultDllDirectories");
  if (setDefault != nullptr && setDefault(LoadLibrarySearchSystem32))
    return DllSearchSystemDirectoryOnly;
  // An empty path takes the current directory out of the search.
  auto setDirectory = FindKernelFunction<SetDllDirectoryFunction>("SetDllDirectoryA");
  if (setDirectory != nullptr && setDirectory("")) return DllSearchWithoutCurrentDirectory;
  return DllSearchUnchanged;
}
