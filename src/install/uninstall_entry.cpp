#include "install/uninstall_entry.h"

#include <windows.h>

#include <cstring>

#include "base/path_buffers.h"
#include "package/setup_data.h"

static_assert(UninstallCommandSize == PathBufferSize + 2, "a path and its quotes");

namespace {

const char UninstallKeyBase[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

void SetString(HKEY key, const char* name, const char* text) {
  /* result not looked at */ RegSetValueExA(key, name, 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(text),
                                            DWORD(std::strlen(text) + 1));
}

}  // namespace

int BuildUninstallKey(char* key) {
  key[0] = '\0';
  if (UninstallDisplayName == nullptr || UninstallDisplayName[0] == '\0') return 0;
  const std::size_t baseLength = sizeof UninstallKeyBase - 1;
  const std::size_t nameLength = std::strlen(UninstallDisplayName);
  if (baseLength + nameLength > PathBufferSize - 1) return 0;
  std::memcpy(key, UninstallKeyBase, baseLength);
  std::memcpy(key + baseLength, UninstallDisplayName, nameLength + 1);
  return 1;
}

void UninstallCommand(char* command) {
  std::size_t length = std::strlen(UninstallerPath);
  if (length > PathBufferSize - 1) length = PathBufferSize - 1;  // a path buffer holds less
  // A trail byte of a double-byte character is never a blank (0x20).
  if (std::memchr(UninstallerPath, ' ', length) == nullptr) {
    std::memcpy(command, UninstallerPath, length);
    command[length] = '\0';
    return;
  }
  command[0] = '"';
  std::memcpy(command + 1, UninstallerPath, length);
  command[length + 1] = '"';
  command[length + 2] = '\0';
}

void WriteUninstallEntry(const char* key) {
  HKEY entry;
  if (RegCreateKeyA(HKEY_LOCAL_MACHINE, key, &entry) != ERROR_SUCCESS) return;
  char command[UninstallCommandSize];
  UninstallCommand(command);
  SetString(entry, "DisplayName", UninstallDisplayName);
  SetString(entry, "UninstallString", command);
  /* result not looked at */ RegCloseKey(entry);
}
