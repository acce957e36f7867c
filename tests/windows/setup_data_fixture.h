// Puts string groups and a template block into the loader's variables as
// exact-size heap blocks, and frees them again.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "package/setup_data.h"
#include "base/path_buffers.h"

namespace testsupport {

inline std::vector<uint8_t> MakeGroup(const std::vector<std::string>& strings) {
  std::vector<uint8_t> g = {uint8_t(strings.size()), uint8_t(strings.size() >> 8)};
  for (const std::string& s : strings) {
    g.insert(g.end(), s.begin(), s.end());
    g.push_back(0);
  }
  return g;
}

inline void LoadBlock(const std::vector<uint8_t>& bytes, uint8_t*& block,
                      uint32_t& size) {
  FreeAndClear(block);
  AllocMemory(bytes.empty() ? 1 : bytes.size(), block);
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  size = uint32_t(bytes.size());
}

inline void LoadGroup(int group, const std::vector<std::string>& strings) {
  LoadBlock(MakeGroup(strings), StringGroups[group], StringGroupSizes[group]);
}

inline void FreeLoadedData() {
  for (int i = 0; i < StringGroupCount; ++i) {
    FreeAndClear(StringGroups[i]);
    StringGroupSizes[i] = 0;
  }
  FreeAndClear(DialogTemplates);
  DialogTemplatesSize = 0;
}

}  // namespace testsupport
