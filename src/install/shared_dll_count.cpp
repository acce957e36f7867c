#include "install/shared_dll_count.h"

#include <windows.h>

#include <cstdint>

#include "base/byte_order.h"

namespace {
const char SharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
}  // namespace

void RaiseSharedDllCount(const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SharedDllsKey, 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS)
    return;
  // A value shorter than four bytes leaves the rest of the count at 0.
  uint8_t count[4] = {};
  DWORD type = REG_DWORD;
  DWORD size = sizeof count;
  if (RegQueryValueExA(key, path, nullptr, &type, count, &size) == ERROR_SUCCESS) {
    uint32_t raised = ReadU32(count) + 1;
    count[0] = uint8_t(raised);
    count[1] = uint8_t(raised >> 8);
    count[2] = uint8_t(raised >> 16);
    count[3] = uint8_t(raised >> 24);
  } else {
    type = REG_DWORD;
    size = sizeof count;
    count[0] = 1;
    count[1] = count[2] = count[3] = 0;
  }
  /* result not looked at */ RegSetValueExA(key, path, 0, type, count, size);
  RegCloseKey(key);  // result not looked at
}
