/*
 * The glibc heap trimming and usable-size queries used by the native build.
 */
#include <malloc.h>

#include "base/memory.h"

void CompactHeap() { /* result not looked at */ malloc_trim(0); }

std::size_t AllocatedSize(const void* block) {
  return block ? malloc_usable_size(const_cast<void*>(block)) : 0;
}
