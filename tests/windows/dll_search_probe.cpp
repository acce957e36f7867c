// Loads DLLs by bare name from a folder where DLLs of those names are
// planted (tests/wine/planted_dlls.sh), once with the system's own search
// and once after RestrictDllSearch, and loads a module with
// LOAD_WITH_ALTERED_SEARCH_PATH after it, as the self-registration does.
// Prints the path each load came from. Imports only kernel32 and the C
// runtime, so that the names it loads are not loaded before it runs.
//   dll_search_probe open NAME...        the system's own search
//   dll_search_probe restricted NAME...  RestrictDllSearch first
//   dll_search_probe altered PATH        RestrictDllSearch first
// Exit code 0 when every load succeeded (and, but for open, the search was
// restricted to the system directory), 1 when a load failed, 2 when
// RestrictDllSearch did less than that, 3 on a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "base/dll_search.h"

namespace {

// Loads name (or path) and reports where the module came from; true when
// it loaded.
bool LoadAndReport(const char* name, DWORD flags) {
  HMODULE module = LoadLibraryExA(name, nullptr, flags);
  if (module == nullptr) {
    std::printf("%s: not loaded, error %lu\n", name, GetLastError());
    return false;
  }
  char path[MAX_PATH] = "";
  GetModuleFileNameA(module, path, sizeof path);
  std::printf("%s: %s\n", name, path);
  FreeLibrary(module);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 3;
  bool open = std::strcmp(argv[1], "open") == 0;
  bool altered = std::strcmp(argv[1], "altered") == 0;
  if (!open && !altered && std::strcmp(argv[1], "restricted") != 0) return 3;
  if (!open) {
    DllSearch search = RestrictDllSearch();
    std::printf("search: %d\n", int(search));
    if (search != DllSearchSystemDirectoryOnly) return 2;
  }
  bool all = true;
  for (int i = 2; i < argc; ++i)
    all = LoadAndReport(argv[i], altered ? LOAD_WITH_ALTERED_SEARCH_PATH : 0) && all;
  return all ? 0 : 1;
}
