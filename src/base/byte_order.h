// Reads of byte-packed numbers: little-endian (the setup data) and
// big-endian (TrueType fonts).
#pragma once

#include <cstdint>

inline uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

inline uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
         uint32_t(p[3]) << 24;
}

inline uint16_t ReadU16BigEndian(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

inline uint32_t ReadU32BigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
