// The version resource of a PE file (32- or 64-bit), read without the
// system's version services: the resource directory's RT_VERSION entry, its
// VS_FIXEDFILEINFO (dwFileVersionMS and dwFileVersionLS) and the language of
// the first entry of VarFileInfo\Translation. Every read is bounds-checked;
// a damaged file gives "no version" with the reason, never a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mksetup/byte_buffer.h"

struct VersionInfo {
  bool hasFileVersion = false;
  uint32_t fileVersionMS = 0;
  uint32_t fileVersionLS = 0;
  std::optional<uint16_t> language;  // absent without a Translation entry
};

// The file's version resource, or nullopt with *whyNot saying why there is
// none ("not a PE file", "no version resource", ...).
std::optional<VersionInfo> ReadVersionInfo(const ByteView& file, std::string* whyNot);
