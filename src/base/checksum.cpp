/*
 * Computes the running checksum: each whole little-endian word rotates the value left one bit and
 * is then added, and each leftover byte is added the same way; for example, seed 1 and word 5 give
 * 7.
 */
#include "base/checksum.h"

namespace {
inline uint32_t RotateLeft1(uint32_t c) { return (c << 1) | (c >> 31); }
}  // namespace

uint32_t ComputeChecksum(const void* buffer, uint32_t length, uint32_t seed) {
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  uint32_t c = seed;
  uint32_t words = length / 4;
  for (uint32_t i = 0; i < words; ++i, p += 4) {
    uint32_t word = uint32_t(p[0]) | uint32_t(p[1]) << 8 |
                    uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    c = RotateLeft1(c) + word;
  }
  for (uint32_t i = 0; i < length % 4; ++i) c = RotateLeft1(c) + p[i];
  return c;
}
