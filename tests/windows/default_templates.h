// A TemplateBlock made from dialog resources of the test program: the
// default templates (src/wizard/resources/default_dialogs.rc, built into
// the test) or test variants of them, laid out as the setup data holds
// them: u32 offsets, then each template's bytes on a DWORD boundary.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace testsupport {

// resources[n] is the name (number) of the dialog resource that becomes
// template n; an empty vector is nothing, a resource that is missing leaves
// its template empty (its offset is the block's end at that point).
inline std::vector<uint8_t> TemplateBlockOf(const std::vector<int>& resources) {
  std::vector<uint8_t> block(resources.size() * 4);
  for (std::size_t n = 0; n < resources.size(); ++n) {
    while (block.size() % 4 != 0) block.push_back(0);
    uint32_t offset = uint32_t(block.size());
    std::memcpy(&block[n * 4], &offset, 4);
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(resources[n]),
                                reinterpret_cast<LPCSTR>(RT_DIALOG));
    if (found == nullptr) continue;
    const uint8_t* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
    block.insert(block.end(), bytes, bytes + SizeofResource(nullptr, found));
  }
  return block;
}

// The nine default templates, 0 to 8.
inline std::vector<int> DefaultTemplateNames() { return {0, 1, 2, 3, 4, 5, 6, 7, 8}; }

// Damages template n of a TemplateBlock: its item count becomes 0xFFFF,
// more items than any 16 KB working copy holds. The count is the u16 at 8
// in a classic template, at 16 in an extended one (signature 0xFFFF at 2).
inline void DamageItemCount(std::vector<uint8_t>& block, int n) {
  uint32_t offset;
  std::memcpy(&offset, &block[n * 4], 4);
  bool extended = block[offset + 2] == 0xFF && block[offset + 3] == 0xFF;
  block[offset + (extended ? 16 : 8)] = 0xFF;
  block[offset + (extended ? 17 : 9)] = 0xFF;
}

// Gives the last item of template n of a block made by TemplateBlockOf with
// the default template names one byte of creation data: its size word, the
// last word of the template as windres writes it, becomes 1 (the byte is
// the first byte that follows). Wine creates such a dialog; the walk
// refuses it, as dialog managers step over an odd size differently.
inline void GiveOddCreationData(std::vector<uint8_t>& block, int n) {
  uint32_t offset;
  std::memcpy(&offset, &block[n * 4], 4);
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(n), reinterpret_cast<LPCSTR>(RT_DIALOG));
  if (found == nullptr) return;
  block[offset + SizeofResource(nullptr, found) - 2] = 1;
}

}  // namespace testsupport
