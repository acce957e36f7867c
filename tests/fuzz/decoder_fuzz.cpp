// libFuzzer target: arbitrary bytes into the stream decoder through a
// memory-backed file. The first two bytes choose the packed-size limit (0:
// none), so limited reads, their short ends and the give-up of the byte
// source (no next volume) are reached too. Every input must end with a
// DecodeResult or a give-up, without a crash, leak or out-of-bounds access.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstddef>

#include "decompress/stream_decoder.h"
#include "package/data_volumes.h"

// No further volumes exist: a short limited read gives up.
FileHandle OpenNextVolume() { return InvalidFile; }

namespace {
int MemoryFile(const uint8_t* data, size_t size) {
  int fd = memfd_create("stream", 0);
  if (fd < 0) return -1;
  size_t at = 0;
  while (at < size) {
    ssize_t n = write(fd, data + at, size - at);
    if (n <= 0) break;
    at += size_t(n);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint32_t packedSize = data[0] | uint32_t(data[1]) << 8;
  int fd = MemoryFile(data + 2, size - 2);
  if (fd < 0) return 0;
  VolumeBytesLeft = 0;
  {
    StreamDecoder decoder;
    decoder.DecodeToFile(InvalidFile, fd, packedSize);
  }
  {
    // The same stream into a memory block that may be too small.
    lseek(fd, 0, SEEK_SET);
    static uint8_t block[70000];
    size_t room = size % sizeof block;
    StreamDecoder decoder;
    decoder.DecodeToMemory(block, room, fd, packedSize);
  }
  close(fd);
  return 0;
}
