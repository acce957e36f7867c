// BMP file images as the setup data stores them (see
// src/wizard/picture_layout.h), written by the tests: well-formed ones with
// chosen pixels, and the raw fields to damage them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace picturebytes {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& b, std::size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
inline void PutU32(Bytes& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Field offsets from the block start.
enum Field : std::size_t {
  OffBits = 10,
  InfoSize = 14,
  Width = 18,
  Height = 22,
  Planes = 26,
  BitCount = 28,
  Compression = 30,
  SizeImage = 34,
  ColorsUsed = 46,
};

inline uint32_t RowBytes(uint32_t width, uint16_t bits) { return (width * bits + 31) / 32 * 4; }

// Colour-table entry i of the test pictures as 0x00RRGGBB: red 255 - i,
// green 0x40, blue i.
inline uint32_t TableColor(uint32_t i) { return (255 - i) << 16 | 0x40u << 8 | i; }

// File header, information header with these values, tableEntries colour
// entries (TableColor) and pixelBytes zero bytes; bfOffBits points at the
// pixels.
inline Bytes RawPicture(int32_t width, int32_t height, uint16_t bits, uint32_t colorsUsed,
                        uint32_t tableEntries, uint32_t pixelBytes) {
  Bytes b(54 + std::size_t(tableEntries) * 4 + pixelBytes, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutU32(b, 2, uint32_t(b.size()));
  PutU32(b, OffBits, 54 + tableEntries * 4);
  PutU32(b, InfoSize, 40);
  PutU32(b, Width, uint32_t(width));
  PutU32(b, Height, uint32_t(height));
  PutU16(b, Planes, 1);
  PutU16(b, BitCount, bits);
  PutU32(b, ColorsUsed, colorsUsed);
  for (uint32_t i = 0; i < tableEntries; ++i) {
    uint32_t c = TableColor(i);
    b[54 + 4 * i] = uint8_t(c);            // blue
    b[54 + 4 * i + 1] = uint8_t(c >> 8);   // green
    b[54 + 4 * i + 2] = uint8_t(c >> 16);  // red
  }
  return b;
}

// A well-formed picture: a full colour table (colorsUsed entries, or 2^bits
// when that is 0 up to 8 bits) and every row's pixels, all zero.
inline Bytes WellFormed(int32_t width, int32_t height, uint16_t bits, uint32_t colorsUsed = 0) {
  uint32_t entries = colorsUsed != 0 ? colorsUsed : bits <= 8 ? 1u << bits : 0;
  return RawPicture(width, height, bits, colorsUsed, entries,
                    RowBytes(uint32_t(width), bits) * uint32_t(height));
}

// Sets pixel (x, y), y counted from the top as drawn, of a well-formed
// BI_RGB picture of 8, 24 or 32 bits: a colour-table index at 8 bits, else
// a colour 0x00RRGGBB.
inline void SetPixel(Bytes& b, int32_t x, int32_t y, uint32_t value) {
  int32_t width = int32_t(b[Width] | b[Width + 1] << 8 | b[Width + 2] << 16 | b[Width + 3] << 24);
  int32_t height =
      int32_t(b[Height] | b[Height + 1] << 8 | b[Height + 2] << 16 | b[Height + 3] << 24);
  uint16_t bits = uint16_t(b[BitCount] | b[BitCount + 1] << 8);
  std::size_t bitsOffset = b[OffBits] | b[OffBits + 1] << 8 | b[OffBits + 2] << 16;
  std::size_t at = bitsOffset + std::size_t(height - 1 - y) * RowBytes(uint32_t(width), bits) +
                   std::size_t(x) * (bits / 8);
  if (bits == 8) {
    b[at] = uint8_t(value);
    return;
  }
  b[at] = uint8_t(value);
  b[at + 1] = uint8_t(value >> 8);
  b[at + 2] = uint8_t(value >> 16);
}

}  // namespace picturebytes
