#include <windows.h>

#include "base/system_family.h"

void DetectNtFamily() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;  // 148 bytes
  /* result not looked at: the platform stays 0, not NT */ GetVersionExA(&version);
  IsNtFamily = version.dwPlatformId == VER_PLATFORM_WIN32_NT ? 1 : 0;
  SystemMajorVersion = int32_t(version.dwMajorVersion);
}
