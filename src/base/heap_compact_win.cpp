#include <malloc.h>
#include <windows.h>

#include "base/memory.h"

void CompactHeap() {
  /* result not looked at */ _heapmin();
  /* result not looked at */ HeapCompact(GetProcessHeap(), 0);
}

std::size_t AllocatedSize(const void* block) {
  return block ? _msize(const_cast<void*>(block)) : 0;
}
