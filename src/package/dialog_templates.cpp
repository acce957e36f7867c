#include "package/dialog_templates.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "base/byte_order.h"
#include "package/setup_data.h"

namespace {
void ReleaseCopy(HGLOBAL memory) {
  GlobalUnlock(memory);
  /* result not looked at */ GlobalFree(memory);
}

// The start of template number in the block and how many bytes the block
// holds from there on; null when there is no such template (no entry in the
// offset table, or one that points outside the block).
const uint8_t* LocateTemplate(int number, uint32_t& count) {
  uint32_t size = DialogTemplatesSize;
  if (DialogTemplates == nullptr || number < 0 || (uint64_t(number) + 1) * 4 > size)
    return nullptr;
  uint32_t offset = ReadU32(DialogTemplates + number * 4);
  if (offset >= size) return nullptr;
  count = size - offset;
  return DialogTemplates + offset;
}
}  // namespace

bool HasDialogTemplate(int number) {
  uint32_t count;
  return LocateTemplate(number, count) != nullptr;
}

void* CopyDialogTemplate(int number) {
  uint32_t count = 0;
  const uint8_t* start = LocateTemplate(number, count);
  if (start == nullptr) return nullptr;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DialogCopySize);
  if (memory == nullptr) return nullptr;
  void* copy = GlobalLock(memory);
  if (copy == nullptr) {
    /* result not looked at */ GlobalFree(memory);
    return nullptr;
  }
  if (count > DialogCopySize) count = DialogCopySize;
  std::memcpy(copy, start, count);
  return copy;
}

void FreeDialogTemplate(void* copy) {
  if (copy == nullptr) return;
  HGLOBAL memory = GlobalHandle(copy);
  if (memory != nullptr) ReleaseCopy(memory);
}
