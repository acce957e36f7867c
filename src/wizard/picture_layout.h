// The parts of a Picture (a whole BMP file image as the setup data stores
// it) that the program draws, checked against the picture's own length
// before anything of it is handed to the drawing calls.
//
// Layout (offsets from the block start, little-endian):
//    0  14 bytes  BITMAPFILEHEADER; not read (bfOffBits is not used)
//   14  40 bytes  BITMAPINFOHEADER; biSize must say 40
//   54  T bytes   colour table, 4 bytes an entry: blue, green, red, 0
//   54 + T        pixel bits, rows bottom-up
// T is biClrUsed * 4, or 4 * 2^biBitCount when biClrUsed is 0 and the
// picture has 8 bits per pixel or fewer (0 above that).
#pragma once

#include <cstdint>

constexpr uint32_t PictureInfoOffset = 14;
constexpr uint32_t PictureInfoSize = 40;
constexpr uint32_t PictureTableOffset = PictureInfoOffset + PictureInfoSize;

struct PictureLayout {
  int32_t width;        // pixels, at least 1
  int32_t height;       // pixels, at least 1 (rows bottom-up)
  uint16_t bitCount;    // 1, 4, 8, 16, 24 or 32
  uint32_t colorCount;  // entries of the colour table
  uint32_t bitsOffset;  // where the pixel bits begin: 54 + T
  uint32_t bitsSize;    // bytes of pixel bits that the drawing call reads
};

// 1 when the picture of size bytes can be drawn: a 40-byte information
// header; width and height 1 or more; one plane; 1, 4, 8, 16, 24 or 32
// bits per pixel; BI_RGB, or BI_RLE8 at 8 and BI_RLE4 at 4 bits with a
// biSizeImage other than 0; at most 2^bits colour-table entries up to 8
// bits per pixel; and the colour table and the pixel bits (every row padded
// to 4 bytes for BI_RGB, biSizeImage bytes for the RLE forms) inside the
// size bytes. Sizes are reckoned in 64 bits, so no field value wraps. Then
// *layout is filled. Else 0 (also for a null picture) and *layout is
// cleared.
int CheckPicture(const uint8_t* picture, uint32_t size, PictureLayout* layout);

// Colour-table entry index of a checked picture as a COLORREF-style value
// 0x00BBGGRR; entries past the picture's table are black.
uint32_t PictureTableColor(const uint8_t* picture, const PictureLayout& layout, uint32_t index);
