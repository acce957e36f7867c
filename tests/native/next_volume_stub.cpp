#include "next_volume_stub.h"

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
