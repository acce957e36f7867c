// Registry helpers for tests: read a value, delete a whole key.
#pragma once

#include <windows.h>

#include <string>

namespace testsupport {

// True and the value when a REG_SZ (or REG_EXPAND_SZ) value exists.
bool ReadRegString(HKEY root, const std::string& key, const std::string& name,
                   std::string* value);
bool ReadRegDword(HKEY root, const std::string& key, const std::string& name,
                  DWORD* value);
bool WriteRegString(HKEY root, const std::string& key, const std::string& name,
                    const std::string& value);
// Deletes the key with all its subkeys; true when it is gone afterwards.
bool DeleteRegTree(HKEY root, const std::string& key);

}  // namespace testsupport
