#include "install/space_arithmetic.h"

#include <gtest/gtest.h>

#include <cstring>

#include "install/disk_root.h"

namespace {

constexpr uint64_t KB = 1024;
constexpr uint64_t Cluster4K = 4096;

TEST(FreeSpace, CountsInKBFromClustersIn64Bits) {
  struct Case {
    uint32_t sectorsPerCluster, bytesPerSector, freeClusters;
    uint32_t kb;
  };
  const Case cases[] = {
      {8, 512, 1000, 4000},
      {1, 512, 3, 1},  // 1,536 bytes: whole KB only
      {0, 512, 1000, 0},
      // 1 TB free: 2^40 bytes. Counted as ((8 * 512) / 256 * free) / 4 in 32
      // bits, 16 * 2^28 wraps to 0 and the drive would look full.
      {8, 512, 0x10000000u, 0x40000000u},
      // 3.5 TB still fits the 32-bit KB count.
      {64, 512, 0x07000000u, 0xE0000000u},
      // 4 TB and more cannot be told: the largest value short of unknown.
      {64, 512, 0x08000000u, LargestFreeSpaceKB},
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, LargestFreeSpaceKB},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.kb, FreeSpaceKBFromClusters(c.sectorsPerCluster, c.bytesPerSector,
                                            c.freeClusters))
        << c.sectorsPerCluster << " x " << c.bytesPerSector << " x " << c.freeClusters;
}

TEST(FreeSpace, BytesBeyondTheKBCountAreTheLargestValue) {
  EXPECT_EQ(0u, FreeSpaceKBFromBytes(1023));
  EXPECT_EQ(2u, FreeSpaceKBFromBytes(2048));
  EXPECT_EQ(0x40000000u, FreeSpaceKBFromBytes(uint64_t(1) << 40));  // 1 TB
  EXPECT_EQ(LargestFreeSpaceKB, FreeSpaceKBFromBytes(uint64_t(0xFFFFFFFF) * KB));
  EXPECT_EQ(LargestFreeSpaceKB, FreeSpaceKBFromBytes(~uint64_t(0)));
  EXPECT_EQ(0xFFFFFFFEu, FreeSpaceKBFromBytes(uint64_t(0xFFFFFFFE) * KB));
}

TEST(ClusterSize, RoundsUpToWholeKB) {
  EXPECT_EQ(1u, ClusterSizeKBFromSectors(1, 512));
  EXPECT_EQ(4u, ClusterSizeKBFromSectors(8, 512));
  EXPECT_EQ(32u, ClusterSizeKBFromSectors(64, 512));
  EXPECT_EQ(2u, ClusterSizeKBFromSectors(3, 512));  // 1,536 bytes
}

TEST(Rounding, ToWholeClustersWithoutWrapping) {
  EXPECT_EQ(0u, RoundUpToCluster(0, Cluster4K));
  EXPECT_EQ(4096u, RoundUpToCluster(1, Cluster4K));
  EXPECT_EQ(4096u, RoundUpToCluster(4096, Cluster4K));
  EXPECT_EQ(8192u, RoundUpToCluster(4097, Cluster4K));
  // A size near 4 GB rounds to 4 GB, not (in 32 bits) to 0.
  EXPECT_EQ(uint64_t(1) << 32, RoundUpToCluster(0xFFFFFFFFu, Cluster4K));
  EXPECT_EQ(uint64_t(1) << 32, RoundUpToCluster(0xFFFFF001u, 32 * KB));
  EXPECT_EQ(1536u, RoundUpToCluster(1025, 1536));  // not a power of two
}

// With 4 KB clusters: a 1-byte file where none exists adds 4,096 bytes; a
// 5,000-byte file over 4,000 bytes adds 4,096 (8,192 - 4,096); a 3,000-byte
// file over 9,000 bytes adds nothing.
TEST(SpaceNeeded, GrowthOverExistingFiles) {
  struct Case {
    uint32_t newSize;
    uint64_t existing;
    uint64_t growth;
  };
  const Case cases[] = {{1, 0, 4096}, {5000, 4000, 4096}, {3000, 9000, 0}, {4096, 1, 0}};
  for (const Case& c : cases) {
    SpaceNeeded needed;
    CountGrowth(&needed, Cluster4K, c.newSize, c.existing);
    EXPECT_EQ(c.growth, needed.growth) << c.newSize << " over " << c.existing;
    EXPECT_EQ(0u, needed.largest);
  }
}

TEST(SpaceNeeded, TheLargestFileCountsWhateverItsFate) {
  SpaceNeeded needed;
  CountLargest(&needed, Cluster4K, 5000);
  CountLargest(&needed, Cluster4K, 100);
  EXPECT_EQ(8192u, needed.largest);
  EXPECT_EQ(0u, needed.growth);
}

TEST(SpaceNeeded, TheTotalMustBeLessThanTheFreeSpace) {
  SpaceNeeded needed;
  needed.largest = 4096;
  needed.growth = 6144;  // 10 KB in all
  EXPECT_TRUE(SpaceSuffices(needed, 11));
  EXPECT_FALSE(SpaceSuffices(needed, 10));  // equal is not enough
  EXPECT_TRUE(SpaceSuffices(needed, UnknownFreeSpaceKB));
  EXPECT_FALSE(SpaceSuffices(SpaceNeeded(), 0));  // nothing needed, no space
  EXPECT_TRUE(SpaceSuffices(SpaceNeeded(), 1));
}

TEST(SpaceNeeded, SumsPast32BitsDoNotWrapIntoEnoughSpace) {
  // Two files of almost 4 GB each: 8 GB, which in 32 bits would be 0.
  SpaceNeeded needed;
  for (int i = 0; i < 2; ++i) {
    CountLargest(&needed, Cluster4K, 0xFFFFFFFFu);
    CountGrowth(&needed, Cluster4K, 0xFFFFFFFFu, 0);
  }
  EXPECT_EQ(uint64_t(8) << 30, needed.growth);
  EXPECT_FALSE(SpaceSuffices(needed, 0x00C00000u));  // 12 GB free < 4 + 8 GB
  EXPECT_TRUE(SpaceSuffices(needed, 0x00C00001u));
  EXPECT_TRUE(SpaceSuffices(needed, LargestFreeSpaceKB));
}

TEST(DiskRoot, TheDriveOrTheShareThatHoldsThePath) {
  struct Case {
    const char* path;
    const char* root;
  };
  const Case cases[] = {
      {"C:\\Apps\\Tool\\", "C:\\"},
      {"D:", "D:\\"},
      {"D:\\Games\\New", "D:\\"},
      {"\\\\server\\share\\Apps\\Tool", "\\\\server\\share\\"},
      {"\\\\server\\share", "\\\\server\\share\\"},
      {"\\\\server\\share\\", "\\\\server\\share\\"},
      {"Apps", "Apps"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char path[260];
    std::strcpy(path, c.path);
    CutToDiskRoot(path);
    EXPECT_STREQ(c.root, path) << c.path;
  }
}

}  // namespace
