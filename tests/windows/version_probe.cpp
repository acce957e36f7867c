#include <windows.h>

// Exit code 9 when the system reports the 9x family, 10 for the NT family.
int main() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExA(&info);
  return info.dwPlatformId == VER_PLATFORM_WIN32_NT ? 10 : 9;
}
