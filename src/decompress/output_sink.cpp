#include "decompress/output_sink.h"

#include <cstring>

void MemorySink::Write(const uint8_t* buffer, uint16_t length) {
  std::size_t n = length;
  if (n > roomLeft) {
    n = roomLeft;  // never past the destination's room
    overflowed = true;
  }
  if (n != 0) std::memcpy(writePos, buffer, n);
  writePos += n;
  roomLeft -= n;
}

void FileSink::Write(const uint8_t* buffer, uint16_t length) {
  if (outputFile != InvalidFile)
    /* result not looked at: a damaged file fails its checksum later */
    WriteExact(outputFile, buffer, length);
}
