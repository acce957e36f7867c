#include "base/memory.h"

#include <cstdlib>

namespace {
unsigned FailCountdown;  // 0: off; 1: the next allocation fails

bool ShouldFail() {
  if (FailCountdown == 0) return false;
  return --FailCountdown == 0;
}

void* TryAlloc(std::size_t size, bool zeroed) {
  // A request of 0 bytes still gets a block of its own.
  if (size == 0) size = 1;
  return zeroed ? std::calloc(size, 1) : std::malloc(size);
}
}  // namespace

void* AllocWithRetry(std::size_t size, bool zeroed) {
  if (ShouldFail()) return nullptr;
  void* block = TryAlloc(size, zeroed);
  if (block == nullptr) {
    CompactHeap();
    block = TryAlloc(size, zeroed);
  }
  return block;
}

void* AllocOnce(std::size_t size) {
  if (ShouldFail()) return nullptr;
  return TryAlloc(size, true);
}

void FreeBlock(void* block) { std::free(block); }

void FailNthAllocation(unsigned n) { FailCountdown = n; }
