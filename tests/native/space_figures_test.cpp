#include "install/space_figures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "install/space_arithmetic.h"

namespace {

// A file list of records with the given unpacked sizes (six empty strings
// each), in an exact-size heap block so that AddressSanitizer sees any
// read past the last record.
class FileListBlock {
 public:
  explicit FileListBlock(const std::vector<uint32_t>& sizes) {
    constexpr uint32_t recordLength = sizeof(FileRecord) + 6;
    size_ = 4 + sizes.size() * recordLength;
    bytes_.reset(new uint8_t[size_]());
    uint32_t count = uint32_t(sizes.size());
    std::memcpy(bytes_.get(), &count, 4);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      FileRecord* record = reinterpret_cast<FileRecord*>(bytes_.get() + 4 + i * recordLength);
      record->recordLength = recordLength;
      record->unpackedSize = sizes[i];
    }
  }
  const FileRecord* First() const { return reinterpret_cast<const FileRecord*>(bytes_.get() + 4); }
  uint32_t Count() const { return uint32_t((size_ - 4) / (sizeof(FileRecord) + 6)); }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  std::size_t size_;
};

TEST(RequiredSpaceMB, EachFileCountsWhole32KBAndTheSumRoundsUpToMB) {
  struct Case {
    std::vector<uint32_t> sizes;
    uint32_t mb;
    const char* what;
  };
  const Case cases[] = {
      {{}, 0, "no files"},
      {{0}, 0, "an empty file takes no block"},
      {{1}, 1, "one byte is 32 KB, 1 MB"},
      {{1, 32769}, 1, "32 KB and 64 KB"},
      {{32 * 1024 * 32}, 1, "exactly 1 MB"},
      {{32 * 1024 * 32 + 1}, 2, "one byte more than 1 MB"},
      // 32 files of one byte are 32 blocks of 32 KB: 1 MB exactly.
      {std::vector<uint32_t>(32, 1), 1, "32 one-byte files"},
      {std::vector<uint32_t>(33, 1), 2, "33 one-byte files"},
      // 0xFFFFFFFF rounds up to 4 GB: 4,096 MB, not (in 32 bits) 0.
      {{0xFFFFFFFFu}, 4096, "a file of almost 4 GB"},
      // Five files of 1 GB: 5,120 MB; a 32-bit sum would wrap to 1,024 MB.
      {std::vector<uint32_t>(5, 0x40000000u), 5120, "five 1 GB files"},
      {{0xFFFFFFFFu, 0xFFFFFFFFu, 1}, 8193, "two files of almost 4 GB and one byte"},
  };
  for (const Case& c : cases) {
    FileListBlock list(c.sizes);
    EXPECT_EQ(c.mb, RequiredSpaceMB(list.First(), list.Count())) << c.what;
  }
}

TEST(RequiredSpaceMB, CountsOnlyTheGivenRecords) {
  FileListBlock list({1, 0x40000000u, 0x40000000u});
  EXPECT_EQ(0u, RequiredSpaceMB(list.First(), 0));
  EXPECT_EQ(1u, RequiredSpaceMB(list.First(), 1));
  EXPECT_EQ(1025u, RequiredSpaceMB(list.First(), 2));
}

TEST(FreeSpaceMB, RoundsUpAndShowsUnknownAsZero) {
  struct Case {
    uint32_t kb, mb;
  };
  const Case cases[] = {
      {0, 0},
      {1, 1},
      {1024, 1},
      {1025, 2},
      {256, 1},  // a 256 KB drive
      {UnknownFreeSpaceKB, 0},
      // The largest free space that can be told, 4 TB less 2 KB: adding
      // 1,023 in 32 bits would wrap to a few MB.
      {LargestFreeSpaceKB, 4194304},
  };
  for (const Case& c : cases) EXPECT_EQ(c.mb, FreeSpaceMB(c.kb)) << c.kb;
}

}  // namespace
