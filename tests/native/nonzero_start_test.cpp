#include "base/nonzero_start.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "base/file_io.h"

namespace {

// As the program declares its variables: statics with no initialiser.
NonZeroStart<FileHandle, UINTPTR_MAX> Handle;  // InvalidFile
NonZeroStart<uint16_t, 0xFFFF> Page;
NonZeroStart<int32_t, 1> Checked;

template <typename V>
bool AllZeroBytes(const V& variable) {
  unsigned char zero[sizeof variable] = {};
  return std::memcmp(&variable, zero, sizeof variable) == 0;
}

TEST(NonZeroStart, StartsAsItsStartValueFromZeroBytes) {
  EXPECT_TRUE(AllZeroBytes(Handle));
  EXPECT_TRUE(AllZeroBytes(Page));
  EXPECT_TRUE(AllZeroBytes(Checked));
  EXPECT_EQ(InvalidFile, Handle);
  EXPECT_EQ(0xFFFF, Page);
  EXPECT_EQ(1, Checked);
}

// Every value reads back as assigned, the start value and those beside it,
// zero and the ends of the type's range.
TEST(NonZeroStart, ReadsBackEveryValueAssigned) {
  NonZeroStart<FileHandle, UINTPTR_MAX> handle;
  for (FileHandle value : {InvalidFile, FileHandle(0), FileHandle(1), FileHandle(-2),
                           FileHandle(INTPTR_MAX), FileHandle(INTPTR_MIN)}) {
    handle = value;
    EXPECT_EQ(value, handle);
  }
  NonZeroStart<uint16_t, 0xFFFF> page;
  for (uint16_t value : {0, 1, 6, 0xFFFE, 0xFFFF}) {
    page = value;
    EXPECT_EQ(value, page);
  }
  NonZeroStart<int32_t, 1> checked;
  for (int32_t value : {1, 0, 2, -1, INT32_MAX, INT32_MIN}) {
    checked = value;
    EXPECT_EQ(value, checked);
  }
}

}  // namespace
