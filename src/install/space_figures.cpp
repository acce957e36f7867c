#include "install/space_figures.h"

#include "install/space_arithmetic.h"

namespace {

constexpr uint64_t ShownBlockBytes = 32 * 1024;  // each file counts whole 32 KB
constexpr uint64_t MB = 1024 * 1024;

uint32_t Shown(uint64_t mb) {
  return mb > LargestShownMB ? LargestShownMB : uint32_t(mb);
}

}  // namespace

uint32_t RequiredSpaceMB(const FileRecord* first, uint32_t count) {
  // Fewer than 2^32 records of at most 2^32 bytes each: below 2^64.
  uint64_t bytes = 0;
  const FileRecord* record = first;
  for (uint32_t i = 0; i < count; ++i, record = NextFileRecord(record))
    bytes += RoundUpToCluster(record->unpackedSize, ShownBlockBytes);
  return Shown((bytes + MB - 1) / MB);
}

uint32_t FreeSpaceMB(uint32_t freeKB) {
  if (freeKB == UnknownFreeSpaceKB) return 0;
  return Shown((uint64_t(freeKB) + 1023) / 1024);
}
