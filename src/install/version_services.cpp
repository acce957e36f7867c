#include "install/version_services.h"

#include "base/paths.h"

namespace {

enum LoadState { NotTried, Loaded, Unavailable };

LoadState State = NotTried;
HMODULE Library = nullptr;
VersionServices Services;

// The address of an export as a typed function pointer; the cast through
// void* keeps the compiler from comparing FARPROC's type with the target's.
template <class Function>
bool FindFunction(const char* name, Function& function) {
  function = reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(Library, name)));
  return function != nullptr;
}

}  // namespace

const VersionServices* LoadVersionServicesFrom(const char* libraryPath) {
  FreeVersionServices();
  State = Unavailable;
  Library = LoadLibraryA(libraryPath);
  if (Library == nullptr) return nullptr;
  if (!FindFunction("GetFileVersionInfoSizeA", Services.getFileVersionInfoSize) ||
      !FindFunction("GetFileVersionInfoA", Services.getFileVersionInfo) ||
      !FindFunction("VerQueryValueA", Services.verQueryValue) ||
      !FindFunction("VerFindFileA", Services.verFindFile)) {
    FreeVersionServices();
    State = Unavailable;
    return nullptr;
  }
  State = Loaded;
  return &Services;
}

const VersionServices* GetVersionServices() {
  if (State == Loaded) return &Services;
  if (State == Unavailable) return nullptr;
  char path[PathBufferSize] = "";
  UINT length = GetSystemDirectoryA(path, sizeof path);
  if (length == 0 || length >= sizeof path ||
      !AppendPathName(path, "version.dll")) {
    State = Unavailable;
    return nullptr;
  }
  return LoadVersionServicesFrom(path);
}

void FreeVersionServices() {
  if (Library != nullptr) FreeLibrary(Library);  // result not looked at
  Library = nullptr;
  Services = VersionServices();
  State = NotTried;
}
