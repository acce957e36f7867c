// The program's 32-bit checksum: for each whole little-endian 32-bit word the
// running value is rotated left by one bit and the word added; each byte
// after the last whole word is added the same way.
#pragma once

#include <cstdint>

// Continues from seed (0, or the value of an earlier piece whose length was a
// multiple of four).
uint32_t ComputeChecksum(const void* buffer, uint32_t length, uint32_t seed);
