// Free space and cluster size of the drive or share that holds a path.
#pragma once

#include <cstdint>

// Free space in KB; UnknownFreeSpaceKB when it cannot be determined, and
// LargestFreeSpaceKB for a drive with more than that free.
uint32_t FreeSpaceKB(const char* path);

// The size of one cluster in KB, rounded up; UnknownClusterSizeKB (32) when
// it cannot be determined.
uint32_t ClusterSizeKB(const char* path);
