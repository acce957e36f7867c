// The copy of a match inside the sliding window for the decoder's fast path,
// where the destination and 8 bytes after it lie inside the window and the
// source lies before the destination (to - distance is in the window).
//
// The bytes after the match are history that later matches may still reach
// (up to 32,768 bytes back), so whatever the copy writes beyond the match's
// last byte is put back as it was.
#pragma once

#include <cstdint>
#include <cstring>

inline uint64_t Load8(const uint8_t* at) {
  uint64_t value;
  std::memcpy(&value, at, 8);
  return value;
}

inline void Store8(uint8_t* at, uint64_t value) { std::memcpy(at, &value, 8); }

// Copies length bytes from distance bytes back; where the source overlaps
// the destination, the bytes repeat as they are written.
inline void CopyBackward(uint8_t* to, uint32_t distance, uint32_t length) {
  uint8_t* const end = to + length;
  const uint64_t after = Load8(end);
  const uint8_t* from = to - distance;
  if (distance >= 8) {
    // Every chunk's source is final before it is read: it ends at least
    // 8 bytes before the chunk, and never reaches beyond the match.
    do {
      Store8(to, Load8(from));
      to += 8;
      from += 8;
    } while (to < end);
  } else if (distance == 1) {
    std::memset(to, *from, length);
  } else {
    // A pattern of distance bytes: each step writes it once more.
    do {
      Store8(to, Load8(from));
      to += distance;
      from += distance;
    } while (to < end);
  }
  Store8(end, after);
}
