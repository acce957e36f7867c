// The registry roots that InstallDirRootIndex selects.
#pragma once

#include <windows.h>

#include <cstdint>

// HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS.
extern const HKEY RootKeyTable[4];

// The root of an index; any index outside the table gives HKEY_CURRENT_USER.
HKEY RootKeyForIndex(uint32_t index);
