#include "base/memory.h"

#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
