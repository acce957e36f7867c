#include "package/file_checksum.h"

#include <gtest/gtest.h>

#include <string>

#include "base/checksum.h"
#include "base/file_io.h"
#include "support/scratch_dir.h"

namespace {
using testsupport::ScratchDir;

std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245 + 12345;
    c = char(x >> 16);
  }
  return s;
}

TEST(ComputeFileChecksum, MatchesTheChecksumOfTheWholeContent) {
  for (std::size_t size : {0u, 3u, 4u, 16383u, 16384u, 16385u, 40000u}) {
    ScratchDir dir;
    std::string content = Pattern(size);
    FileHandle file = OpenExistingFile(dir.WriteFile("c.bin", content).c_str(), 0);
    ASSERT_NE(InvalidFile, file);
    EXPECT_EQ(ComputeChecksum(content.data(), uint32_t(size), 0),
              ComputeFileChecksum(file))
        << size;
    CloseFile(file);
  }
}

TEST(ComputeFileChecksum, TailByteOfA16385ByteFileCountsAsATailByte) {
  ScratchDir dir;
  std::string content = Pattern(16385);
  FileHandle file = OpenExistingFile(dir.WriteFile("t.bin", content).c_str(), 0);
  uint32_t head = ComputeChecksum(content.data(), 16384, 0);
  uint32_t expected = ((head << 1) | (head >> 31)) + uint8_t(content[16384]);
  EXPECT_EQ(expected, ComputeFileChecksum(file));
  CloseFile(file);
}

}  // namespace
