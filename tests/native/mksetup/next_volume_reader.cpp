// OpenNextVolume for the mksetup tests: opens the next .Dnn volume beside
// the setup file the way the program does (its size word at offset 0, the
// data behind it), without prompts. A call while the current volume still
// has unread data means the volume was shorter than its size word said: the
// test then fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "next_volume_reader.h"
#include "base/volume_state.h"
#include "decompress/next_volume_source.h"
#include "package/data_volumes.h"

std::string TestSetupPath;
int TestVolumeSwitches;

std::string TestVolumeName(const std::string& setup, int number) {
  std::size_t slash = setup.rfind('/');
  std::size_t dot = setup.rfind('.');
  std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                         ? setup.substr(0, dot)
                         : setup;
  char extension[16];
  std::snprintf(extension, sizeof extension, ".D%02d", number);
  return base + extension;
}

FileHandle OpenNextVolume() {
  if (VolumeHandle != InvalidFile) close(int(VolumeHandle));
  VolumeHandle = InvalidFile;
  if (VolumeBytesLeft != 0) {
    ADD_FAILURE() << "volume " << VolumeNumber << " ended " << VolumeBytesLeft
                  << " bytes before its size word said";
    return InvalidFile;
  }
  ++VolumeNumber;
  ++TestVolumeSwitches;
  std::string path = TestVolumeName(TestSetupPath, VolumeNumber);
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    ADD_FAILURE() << "volume " << path << " is missing";
    return InvalidFile;
  }
  uint8_t word[4];
  if (read(fd, word, 4) != 4) {
    ADD_FAILURE() << "volume " << path << " has no size word";
    close(fd);
    return InvalidFile;
  }
  VolumeDataSize = uint32_t(word[0] | word[1] << 8 | word[2] << 16 | uint32_t(word[3]) << 24);
  VolumeBytesLeft = VolumeDataSize;
  VolumeHandle = FileHandle(fd);
  return VolumeHandle;
}

// The decoder reaches these volumes as it reaches the data stream's.
namespace {
[[maybe_unused]] const bool HandedToDecoder = (NextVolumeSource = OpenNextVolume, true);
}  // namespace
