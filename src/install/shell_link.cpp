#include "install/shell_link.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

#include "base/path_buffers.h"
#include "base/paths.h"

namespace {

// The three COM identifiers in use, defined here: taken from the uuid
// library, they would bring its whole table of identifiers into the
// program part.
const CLSID ShellLinkClass = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID ShellLinkInterface = {0x000214EE, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID PersistFileInterface = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Cuts path at its last backslash, which goes too; false when it has none.
bool CutAtLastBackslash(char* path) {
  char* name = const_cast<char*>(PathFileName(path));
  if (name == path) return false;
  name[-1] = '\0';
  return true;
}

// Saves the link through its IPersistFile under linkPath.
HRESULT SaveLink(IShellLinkA* link, const char* linkPath) {
  IPersistFile* file = nullptr;
  HRESULT result = link->QueryInterface(PersistFileInterface,
                                        reinterpret_cast<void**>(&file));
  if (FAILED(result)) return result;
  WCHAR widePath[PathBufferSize];
  if (MultiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, PathBufferSize) == 0)
    result = E_INVALIDARG;  // longer than a path can be: nothing is saved
  else
    result = file->Save(widePath, TRUE);
  file->Release();  // result not looked at
  return result;
}

}  // namespace

int CreateShellLink(const char* target, const char* linkPath,
                    const char* arguments, int iconIndex) {
  IShellLinkA* link = nullptr;
  HRESULT result =
      CoCreateInstance(ShellLinkClass, nullptr, CLSCTX_INPROC_SERVER,
                       ShellLinkInterface, reinterpret_cast<void**>(&link));
  if (FAILED(result)) return result;

  /* result not looked at */ link->SetPath(target);
  char workingDirectory[PathBufferSize];
  CopyPath(workingDirectory, target);
  if (CutAtLastBackslash(workingDirectory))
    /* result not looked at */ link->SetWorkingDirectory(workingDirectory);
  if (arguments != nullptr && arguments[0] != '\0')
    /* result not looked at */ link->SetArguments(arguments);
  if (iconIndex != 0)
    /* result not looked at */ link->SetIconLocation(target, iconIndex);

  result = SaveLink(link, linkPath);
  link->Release();  // result not looked at
  return result;
}
