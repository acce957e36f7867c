#include "base/memory.h"

namespace {
// The test hooks count allocations down: 0 is off, 1 the next allocation.
unsigned FailCountdown;      // fails the allocation
unsigned FirstTryCountdown;  // fails the allocation's first try only
unsigned Compactions;        // heap compactions between two tries

bool CountDown(unsigned& countdown) {
  if (countdown == 0) return false;
  return --countdown == 0;
}

void* TryAlloc(std::size_t size, bool zeroed) {
  // A request of 0 bytes still gets a block of its own.
  if (size == 0) size = 1;
  return HeapBlock(size, zeroed);
}
}  // namespace

void* AllocWithRetry(std::size_t size, bool zeroed) {
  bool failFirstTry = CountDown(FirstTryCountdown);
  if (CountDown(FailCountdown)) return nullptr;
  void* block = failFirstTry ? nullptr : TryAlloc(size, zeroed);
  if (block == nullptr) {
    CompactHeap();
    ++Compactions;
    block = TryAlloc(size, zeroed);
  }
  return block;
}

void* AllocOnce(std::size_t size) {
  bool failFirstTry = CountDown(FirstTryCountdown);
  if (CountDown(FailCountdown) || failFirstTry) return nullptr;
  return TryAlloc(size, true);
}

void FailNthAllocation(unsigned n) { FailCountdown = n; }

void FailFirstTryOfNthAllocation(unsigned n) { FirstTryCountdown = n; }

unsigned HeapCompactionCount() { return Compactions; }
