#include "install/install_dir_value.h"

#include <windows.h>

#include <cstring>

#include "base/path_buffers.h"
#include "install/root_keys.h"
#include "package/setup_data.h"
#include "package/setup_layout.h"

void WriteInstallDirValues() {
  if ((SetupFlags & SetupDirToRegistry) && InstallDirRegKey != nullptr) {
    HKEY key;
    if (RegCreateKeyA(RootKeyForIndex(InstallDirRootIndex), InstallDirRegKey, &key) ==
        ERROR_SUCCESS) {
      /* result not looked at */ RegSetValueExA(
          key, InstallDirRegValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(InstallDir),
          DWORD(std::strlen(InstallDir) + 1));
      /* result not looked at */ RegCloseKey(key);
    }
  }
  if ((SetupFlags & SetupDirToIni) && InstallDirIniFile != nullptr &&
      InstallDirIniSection != nullptr && InstallDirIniKey != nullptr) {
    /* result not looked at */ WritePrivateProfileStringA(
        InstallDirIniSection, InstallDirIniKey, InstallDir, InstallDirIniFile);
    // No section, key or text: the system writes its cached copy to disk.
    /* result not looked at */ WritePrivateProfileStringA(nullptr, nullptr, nullptr,
                                                          InstallDirIniFile);
  }
}
