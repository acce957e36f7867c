#include "base/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

TEST(AllocMemory, StoresTheBlockAndReportsSuccess) {
  uint8_t* block = nullptr;
  ASSERT_EQ(1, AllocMemory(100, block));
  ASSERT_NE(nullptr, block);
  EXPECT_GE(AllocatedSize(block), 100u);
  FreeAndClear(block);
  EXPECT_EQ(nullptr, block);
}

TEST(AllocZeroed, GivesZeroFilledMemory) {
  uint8_t* block = nullptr;
  ASSERT_EQ(1, AllocZeroed(4096, block));
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(0, block[i]);
  FreeAndClear(block);
}

TEST(FreeAndClear, NullAndTwice) {
  uint8_t* block = nullptr;
  FreeAndClear(block);  // a null variable is left alone
  EXPECT_EQ(nullptr, block);
  ASSERT_EQ(1, AllocMemory(8, block));
  FreeAndClear(block);
  FreeAndClear(block);  // second call frees nothing (ASan would see a double free)
  EXPECT_EQ(nullptr, block);
}

TEST(AllocMemory, FailureLeavesTheVariableNull) {
  uint8_t* first = nullptr;
  uint8_t* second = reinterpret_cast<uint8_t*>(&first);  // not null before
  FailNthAllocation(2);
  EXPECT_EQ(1, AllocMemory(16, first));
  EXPECT_EQ(0, AllocZeroed(16, second));
  EXPECT_EQ(nullptr, second);
  EXPECT_EQ(1, AllocMemory(16, second));  // only the Nth one fails
  FreeAndClear(first);
  FreeAndClear(second);
}

// The second try after heap compaction: the first try of one allocation is
// made to fail. The hooks are switched off after each test, also when an
// assertion stopped it before the allocation that would consume them.
class MemoryRetry : public ::testing::Test {
 protected:
  void TearDown() override {
    FailFirstTryOfNthAllocation(0);
    FailNthAllocation(0);
  }
};

TEST_F(MemoryRetry, AllocMemoryCompactsTheHeapAndGivesAUsableBlock) {
  constexpr std::size_t Size = 5000;
  uint8_t* first = nullptr;
  uint8_t* second = nullptr;
  uint8_t* third = nullptr;
  unsigned compactions = HeapCompactionCount();
  FailFirstTryOfNthAllocation(2);
  ASSERT_EQ(1, AllocMemory(64, first));
  EXPECT_EQ(compactions, HeapCompactionCount());  // a first try that works
  ASSERT_EQ(1, AllocMemory(Size, second));
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(compactions + 1, HeapCompactionCount());
  EXPECT_GE(AllocatedSize(second), Size);
  std::memset(second, 0x5A, Size);  // writable to its end (ASan watches)
  EXPECT_EQ(Size, std::size_t(std::count(second, second + Size, 0x5A)));
  ASSERT_EQ(1, AllocMemory(64, third));  // the hook fails one try only
  EXPECT_EQ(compactions + 1, HeapCompactionCount());
  FreeAndClear(first);
  FreeAndClear(second);
  FreeAndClear(third);
}

TEST_F(MemoryRetry, AllocZeroedBlockIsZeroFilledOnADirtyHeap) {
  // Sizes on both sides of the small-block limits of the C heaps.
  for (std::size_t size : {std::size_t(24), std::size_t(4096), std::size_t(300000)}) {
    uint8_t* dirty = nullptr;
    ASSERT_EQ(1, AllocMemory(size, dirty));
    std::memset(dirty, 0xAA, size);
    FreeAndClear(dirty);
    unsigned compactions = HeapCompactionCount();
    FailFirstTryOfNthAllocation(1);
    uint8_t* block = nullptr;
    ASSERT_EQ(1, AllocZeroed(size, block)) << size;
    EXPECT_EQ(compactions + 1, HeapCompactionCount()) << size;
    EXPECT_EQ(size, std::size_t(std::count(block, block + size, 0))) << size;
    FreeAndClear(block);
  }
}

TEST_F(MemoryRetry, AllocOnceHasNone) {
  unsigned compactions = HeapCompactionCount();
  FailFirstTryOfNthAllocation(1);
  void* block = AllocOnce(64);
  EXPECT_EQ(nullptr, block);
  EXPECT_EQ(compactions, HeapCompactionCount());
  FreeBlock(block);
}

}  // namespace
