#include "support/windows_family.h"

#include <windows.h>

#include "support/registry.h"

namespace testsupport {
namespace {
std::string AppDefaultsKey(const std::string& exeName) {
  return "Software\\Wine\\AppDefaults\\" + exeName;
}
}  // namespace

bool SetWindowsFamily(const std::string& exeName, WindowsFamily family) {
  return WriteRegString(HKEY_CURRENT_USER, AppDefaultsKey(exeName), "Version",
                        family == WindowsFamily::Win9x ? "win98" : "winxp");
}

bool ClearWindowsFamily(const std::string& exeName) {
  return DeleteRegTree(HKEY_CURRENT_USER, AppDefaultsKey(exeName));
}

bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

ScopedWindowsFamily::ScopedWindowsFamily(const std::string& exeName,
                                         WindowsFamily family)
    : exeName_(exeName) {
  SetWindowsFamily(exeName_, family);
}

ScopedWindowsFamily::~ScopedWindowsFamily() { ClearWindowsFamily(exeName_); }

}  // namespace testsupport
