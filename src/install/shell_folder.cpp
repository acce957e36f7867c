#include "install/shell_folder.h"

#include <windows.h>
#include <shlobj.h>

int GetShellFolderPath(int csidl, char* path) {
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list))) return 0;
  int found = SHGetPathFromIDListA(list, path) ? 1 : 0;
  IMalloc* shellMalloc = nullptr;
  if (SUCCEEDED(SHGetMalloc(&shellMalloc))) {
    shellMalloc->Free(list);
    shellMalloc->Release();  // result not looked at
  }
  return found;
}
