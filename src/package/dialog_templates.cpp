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
}  // namespace

void* CopyDialogTemplate(int number) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, DialogCopySize);
  if (memory == nullptr) return nullptr;
  void* copy = GlobalLock(memory);
  if (copy == nullptr) {
    /* result not looked at */ GlobalFree(memory);
    return nullptr;
  }
  uint32_t size = DialogTemplatesSize;
  if (DialogTemplates == nullptr || number < 0 ||
      (uint64_t(number) + 1) * 4 > size) {
    ReleaseCopy(memory);  // no such entry in the offset table
    return nullptr;
  }
  uint32_t offset = ReadU32(DialogTemplates + number * 4);
  if (offset >= size) {
    ReleaseCopy(memory);  // the template would start outside the block
    return nullptr;
  }
  uint32_t count = size - offset;
  if (count > DialogCopySize) count = DialogCopySize;
  std::memcpy(copy, DialogTemplates + offset, count);
  return copy;
}

void FreeDialogTemplate(void* copy) {
  if (copy == nullptr) return;
  HGLOBAL memory = GlobalHandle(copy);
  if (memory != nullptr) ReleaseCopy(memory);
}
