// Loads DLLs by bare name from a folder where DLLs of those names are
// planted (tests/wine/planted_dlls.sh): with the system's own search, after
// RestrictDllSearch, and after RestrictDllSearch made to take the path of
// the systems without SetDefaultDllDirectories (its lookup given a name that
// kernel32 lacks), where the preloaded DLLs are what keeps the planted ones
// out. Loads a module whose own DLL lies beside it as the self-registration
// does, in both cases. Prints the path each load came from. Imports only
// kernel32 and the C runtime, so that the names it loads are not loaded
// before it runs.
//   dll_search_probe list                 prints the preloaded DLLs' names
//   dll_search_probe open NAME...         the system's own search
//   dll_search_probe restricted NAME...   RestrictDllSearch first
//   dll_search_probe preloaded NAME...    RestrictDllSearch without
//                                         SetDefaultDllDirectories first
// (in these two a name the system directory lacks is reported absent and
// not loaded: no system DLL asks for it there)
//   dll_search_probe neighbour PATH       RestrictDllSearch first, then
//                                         PATH with NeighbourDllLoadFlags
//   dll_search_probe neighbour-preloaded PATH   the same without
//                                         SetDefaultDllDirectories
// Exit code 0 when every load succeeded and the search was what the mode
// asks for, 1 when a load failed, 2 when RestrictDllSearch did something
// else, 3 on a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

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

bool InSystemDirectory(const char* name) {
  char directory[MAX_PATH] = "";
  GetSystemDirectoryA(directory, sizeof directory);
  std::string path = std::string(directory) + "\\" + name;
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".dll") != 0) path += ".dll";
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
    for (const char* name = PreloadedDllNames; *name != '\0'; name += std::strlen(name) + 1)
      std::printf("%s\n", name);
    return 0;
  }
  if (argc < 3) return 3;
  const std::string mode = argv[1];
  bool preloaded = mode == "preloaded" || mode == "neighbour-preloaded";
  bool neighbour = mode == "neighbour" || mode == "neighbour-preloaded";
  if (mode != "open" && mode != "restricted" && !preloaded && !neighbour) return 3;
  if (mode != "open") {
    DllSearch search = preloaded ? RestrictDllSearch("NoSuchFunction") : RestrictDllSearch();
    std::printf("search: %d\n", int(search));
    if ((search == DllSearchSystemDirectoryOnly) == preloaded) return 2;
  }
  bool all = true;
  for (int i = 2; i < argc; ++i) {
    if (mode != "open" && !neighbour && !InSystemDirectory(argv[i])) {
      std::printf("%s: absent from the system directory\n", argv[i]);
      continue;
    }
    all = LoadAndReport(argv[i], neighbour ? NeighbourDllLoadFlags() : 0) && all;
  }
  return all ? 0 : 1;
}
