// Makes Wine present a program as the 9x family or the NT family, by the
// program's file name (HKCU\Software\Wine\AppDefaults\<name>\Version).
// Only under Wine; the setting applies to processes started afterwards.
#pragma once

#include <string>

namespace testsupport {

enum class WindowsFamily { Win9x, WinNT };

// exeName is the bare file name, for example "setup.exe".
bool SetWindowsFamily(const std::string& exeName, WindowsFamily family);
bool ClearWindowsFamily(const std::string& exeName);
bool RunningUnderWine();

// Sets the family for the lifetime of the object.
class ScopedWindowsFamily {
 public:
  ScopedWindowsFamily(const std::string& exeName, WindowsFamily family);
  ~ScopedWindowsFamily();

 private:
  std::string exeName_;
};

}  // namespace testsupport
