// Free space and cluster size of the drive or share that holds a path.
#pragma once

#include <cstdint>

#include "base/path_buffers.h"

// Free space in KB; UnknownFreeSpaceKB when it cannot be determined, and
// LargestFreeSpaceKB for a drive with more than that free.
uint32_t FreeSpaceKB(const char* path);

// The size of one cluster in KB, rounded up; UnknownClusterSizeKB (32) when
// it cannot be determined.
uint32_t ClusterSizeKB(const char* path);

// The free space last asked of a root, so that paths on the same drive or
// share need not ask again.
struct KnownFreeSpace {
  char root[PathBufferSize];  // empty: nothing known
  uint32_t kb;                // FreeSpaceKB of root, unknown included
};

// FreeSpaceKB(path), asked of the drive or share only when the root of path
// differs from the known one (the root is then known with its figure);
// otherwise the known figure. A path without a drive or share part is its
// own root, so it is asked about at every change.
uint32_t FreeSpaceKBOnce(const char* path, KnownFreeSpace* known);

// Forgets the known figure: the next FreeSpaceKBOnce asks.
void ForgetFreeSpace(KnownFreeSpace* known);

// Whether the drive or share of a path answers: one question to its root
// (C:\ or \\server\share\), so that a share that is gone or a drive
// without its disk costs one wait. A path without a drive or share part has
// no root to ask and counts as answering; so does a root whose error does
// not say that it is not there (one that refuses access or the question
// itself: a share whose folders below may still be open to the user).
bool DiskRootAnswers(const char* path);
