// libFuzzer target: arbitrary bytes into the stream decoder through a
// memory-backed file. The first two bytes choose the packed-size limit (0:
// none), so limited reads, their short ends and the give-up of the byte
// source (no next volume) are reached too. Every input must end with a
// DecodeResult or a give-up, without a crash, leak or out-of-bounds access.
//
// An unlimited decode also runs with a short first read, so that the ends of
// the decoder's 4096-byte buffer fall elsewhere in the stream, where the
// decoder changes between its fast and its careful path, and with the input
// arriving in pieces of 7 to 15 bytes, so that it decodes everything on the
// careful path. All must give the same result and output, and a sound stream
// must take the same bytes with a short first read.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstddef>
#include <cstdlib>

#include "decompress/stream_decoder.h"
#include "base/volume_state.h"
#include "support/buffered_decodes.h"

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
  lseek(fd, 0, SEEK_SET);
  BufferedDecode ordinary = DecodeWithFirstRead(fd, 0);
  lseek(fd, 0, SEEK_SET);
  BufferedDecode shifted = DecodeWithFirstRead(fd, 1 + uint32_t(size * 7 % 600));
  // Where a decode fails, how far it read is of no further use.
  if (ordinary.result != shifted.result || ordinary.output != shifted.output ||
      (ordinary.result == DecodeOk && ordinary.taken != shifted.taken))
    std::abort();
  BufferedDecode pieces = DecodeInPieces(data + 2, size - 2, 7 + size % 9);
  if (ordinary.result != pieces.result || ordinary.output != pieces.output) std::abort();
  close(fd);
  return 0;
}
