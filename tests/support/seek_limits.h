// The seek rules both file-primitive builds must share: a seek from the
// start takes a signed 32-bit distance, so an offset of 2 GB or more fails
// and leaves the position where it was; positions up to 2 GB - 1 work, also
// beyond the end of the file.
#pragma once

#include <gtest/gtest.h>

#include "base/file_io.h"

inline void ExpectSeekLimits(FileHandle file) {
  ASSERT_EQ(3u, SeekFromStart(file, 3));
  EXPECT_EQ(SeekFailed, SeekFromStart(file, 0x80000000u));
  EXPECT_EQ(SeekFailed, SeekFromStart(file, 0xFFFFFFF0u));
  EXPECT_EQ(3u, TellFile(file));
  EXPECT_EQ(0x7FFFFFFFu, SeekFromStart(file, 0x7FFFFFFFu));
  EXPECT_EQ(SeekFailed, SeekFromCurrent(file, int32_t(0x80000000u)));  // before 0
}
