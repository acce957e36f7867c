// Heap helpers. AllocMemory and AllocZeroed give back unused heap memory and
// try once more before they report failure; FreeAndClear frees a block and
// clears the variable that held it.
#pragma once

#include <cstddef>

// One try, then heap compaction and a second and last try. Null on failure.
void* AllocWithRetry(std::size_t size, bool zeroed);
// One plain try of the platform's heap (kernel32's process heap on Windows,
// the C library's elsewhere), zero-filled or not: no test hooks, no second
// try. Null on failure.
void* HeapBlock(std::size_t size, bool zeroed);
// Asks the heap to give back memory it holds unused (may do nothing).
void CompactHeap();
// The usable size of a block, at least the size that was asked for.
std::size_t AllocatedSize(const void* block);
void FreeBlock(void* block);

// Stores the block (or null) in the variable; 1 when a block was obtained.
template <class T>
int AllocMemory(std::size_t size, T*& variable) {
  variable = static_cast<T*>(AllocWithRetry(size, false));
  return variable != nullptr;
}

template <class T>
int AllocZeroed(std::size_t size, T*& variable) {
  variable = static_cast<T*>(AllocWithRetry(size, true));
  return variable != nullptr;
}

template <class T>
void FreeAndClear(T*& variable) {
  if (variable != nullptr) {
    FreeBlock(const_cast<void*>(static_cast<const void*>(variable)));
    variable = nullptr;
  }
}

// One try, zero-filled, no heap compaction: the decoder's buffers, window and
// tables. Null on failure. Released with FreeBlock.
void* AllocOnce(std::size_t size);

// Test support: make the Nth allocation from now on fail (both of its
// tries); 0 switches the failure off.
void FailNthAllocation(unsigned n);
// Test support: make only the first try of the Nth allocation from now on
// fail, so that AllocMemory and AllocZeroed compact the heap and try again
// (AllocOnce, which has no second try, fails); 0 switches it off.
void FailFirstTryOfNthAllocation(unsigned n);
// Test support: how many times AllocMemory and AllocZeroed have compacted
// the heap after a failed first try.
unsigned HeapCompactionCount();
