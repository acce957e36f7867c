// The heap of the Windows builds: the process heap of kernel32, so that the
// setup program needs no C runtime DLL for its memory.
#include <windows.h>

#include "base/memory.h"

void* HeapBlock(std::size_t size, bool zeroed) {
  return HeapAlloc(GetProcessHeap(), zeroed ? HEAP_ZERO_MEMORY : 0, size);
}

void FreeBlock(void* block) {
  if (block != nullptr) /* result not looked at */ HeapFree(GetProcessHeap(), 0, block);
}

void CompactHeap() { /* result not looked at */ HeapCompact(GetProcessHeap(), 0); }

std::size_t AllocatedSize(const void* block) {
  return block ? HeapSize(GetProcessHeap(), 0, block) : 0;
}
