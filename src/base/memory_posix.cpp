// The heap of the native build: the C library's.
#include <malloc.h>

#include <cstdlib>

#include "base/memory.h"

void* HeapBlock(std::size_t size, bool zeroed) {
  return zeroed ? std::calloc(size, 1) : std::malloc(size);
}

void FreeBlock(void* block) { std::free(block); }

void CompactHeap() { /* result not looked at */ malloc_trim(0); }

std::size_t AllocatedSize(const void* block) {
  return block ? malloc_usable_size(const_cast<void*>(block)) : 0;
}
