// The arithmetic of the space check, in 64 bits: sizes are 32-bit byte
// counts, but their sums, their rounding to clusters and today's free space
// (a terabyte and more) are not. Free space and cluster size are counted in
// KB (1,024 bytes) in 32 bits, where all bits set means "unknown".
#pragma once

#include <cstdint>

constexpr uint32_t UnknownFreeSpaceKB = 0xFFFFFFFF;
// The largest free space that can be told: larger drives count as this.
constexpr uint32_t LargestFreeSpaceKB = 0xFFFFFFFE;
constexpr uint32_t UnknownClusterSizeKB = 32;

// A byte count in whole KB, truncated; more than can be told counts as
// LargestFreeSpaceKB.
uint32_t FreeSpaceKBFromBytes(uint64_t bytes);

// Free clusters times the bytes of a cluster, in KB.
uint32_t FreeSpaceKBFromClusters(uint32_t sectorsPerCluster,
                                 uint32_t bytesPerSector, uint32_t freeClusters);

// The size of a cluster in KB, rounded up (a 512-byte cluster is 1 KB).
uint32_t ClusterSizeKBFromSectors(uint32_t sectorsPerCluster,
                                  uint32_t bytesPerSector);

// size rounded up to whole clusters of clusterBytes (a power of two or not).
uint64_t RoundUpToCluster(uint64_t size, uint64_t clusterBytes);

// What the installation adds to the drive: the largest single file (room for
// the temporary copy it is extracted to) and the growth over what exists.
struct SpaceNeeded {
  uint64_t largest = 0;
  uint64_t growth = 0;
};

// Counts one file of newSize bytes towards the largest file, whether it is
// extracted or not.
void CountLargest(SpaceNeeded* needed, uint64_t clusterBytes, uint32_t newSize);

// Counts what a file of newSize bytes adds over existingSize bytes already at
// its place (0 when no file exists), both rounded to clusters of clusterBytes.
// A smaller new file adds nothing and takes nothing away.
void CountGrowth(SpaceNeeded* needed, uint64_t clusterBytes, uint32_t newSize,
                 uint64_t existingSize);

// Whether what is needed fits: its KB must be less than the free KB. An
// unknown free space always fits.
bool SpaceSuffices(const SpaceNeeded& needed, uint32_t freeKB);
