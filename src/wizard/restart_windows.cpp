#include "wizard/restart_windows.h"

#include <windows.h>

#include "base/system_family.h"

namespace {

// Enables the shutdown privilege in the process token; false when the token
// cannot be opened.
bool EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
    return false;
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  /* result not looked at */ LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege",
                                                   &privileges.Privileges[0].Luid);
  /* result not looked at */ AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr,
                                                   nullptr);
  /* result not looked at */ CloseHandle(token);
  return true;
}

}  // namespace

void RestartWindows() {
  if (IsNtFamily && !EnableShutdownPrivilege()) return;
  /* result not looked at */ ExitWindowsEx(EWX_REBOOT, 0);
}
