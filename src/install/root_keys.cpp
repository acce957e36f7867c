#include "install/root_keys.h"

const HKEY RootKeyTable[4] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER,
                              HKEY_LOCAL_MACHINE, HKEY_USERS};

HKEY RootKeyForIndex(uint32_t index) {
  if (index >= sizeof RootKeyTable / sizeof RootKeyTable[0])
    return HKEY_CURRENT_USER;
  return RootKeyTable[index];
}
