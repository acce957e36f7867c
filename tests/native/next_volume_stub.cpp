#include "next_volume_stub.h"

#include "base/volume_state.h"
#include "decompress/next_volume_source.h"
#include "package/data_volumes.h"

std::deque<FileHandle> NextVolumes;
int NextVolumeCalls;

FileHandle OpenNextVolume() {
  ++NextVolumeCalls;
  if (NextVolumes.empty()) return InvalidFile;
  FileHandle next = NextVolumes.front();
  NextVolumes.pop_front();
  VolumeHandle = next;
  return next;
}

// The decoder reaches these volumes as it reaches the data stream's.
namespace {
[[maybe_unused]] const bool HandedToDecoder = (NextVolumeSource = OpenNextVolume, true);
}  // namespace
