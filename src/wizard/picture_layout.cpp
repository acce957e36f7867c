#include "wizard/picture_layout.h"

#include "base/byte_order.h"

namespace {

// Offsets of the BITMAPINFOHEADER fields from the block start.
constexpr uint32_t SizeField = 14;
constexpr uint32_t WidthField = 18;
constexpr uint32_t HeightField = 22;
constexpr uint32_t PlanesField = 26;
constexpr uint32_t BitCountField = 28;
constexpr uint32_t CompressionField = 30;
constexpr uint32_t SizeImageField = 34;
constexpr uint32_t ColorsUsedField = 46;

enum Compression : uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2 };

bool KnownBitCount(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Bytes of pixel bits the drawing call reads, or false when the compression
// does not fit the bit count.
bool PixelBytes(const uint8_t* picture, uint16_t bits, uint64_t width, uint64_t height,
                uint64_t* bytes) {
  uint32_t compression = ReadU32(picture + CompressionField);
  if (compression == BiRgb) {
    // A row is below 2^33 bytes and there are below 2^31 rows: the product
    // stays below 2^64.
    uint64_t rowBytes = (width * bits + 31) / 32 * 4;
    *bytes = rowBytes * height;
    return true;
  }
  if ((compression == BiRle8 && bits == 8) || (compression == BiRle4 && bits == 4)) {
    *bytes = ReadU32(picture + SizeImageField);
    return *bytes != 0;
  }
  return false;  // bit-field masks, JPEG, PNG or unknown
}

}  // namespace

int CheckPicture(const uint8_t* picture, uint32_t size, PictureLayout* layout) {
  *layout = PictureLayout{};
  if (picture == nullptr || size < PictureTableOffset) return 0;
  if (ReadU32(picture + SizeField) != PictureInfoSize) return 0;  // the drawing call reads biSize
  int32_t width = int32_t(ReadU32(picture + WidthField));
  int32_t height = int32_t(ReadU32(picture + HeightField));
  if (width <= 0 || height <= 0) return 0;  // empty, or top-down rows
  if (ReadU16(picture + PlanesField) != 1) return 0;
  uint16_t bits = ReadU16(picture + BitCountField);
  if (!KnownBitCount(bits)) return 0;

  uint64_t colors = ReadU32(picture + ColorsUsedField);
  if (bits <= 8) {
    uint64_t most = uint64_t(1) << bits;
    if (colors > most) return 0;
    if (colors == 0) colors = most;
  }
  uint64_t tableEnd = PictureTableOffset + colors * 4;
  if (tableEnd > size) return 0;  // colour table runs past the block

  uint64_t pixelBytes;
  if (!PixelBytes(picture, bits, uint64_t(width), uint64_t(height), &pixelBytes)) return 0;
  if (pixelBytes > size - tableEnd) return 0;  // pixel bits run past the block

  layout->width = width;
  layout->height = height;
  layout->bitCount = bits;
  layout->colorCount = uint32_t(colors);
  layout->bitsOffset = uint32_t(tableEnd);
  layout->bitsSize = uint32_t(pixelBytes);
  return 1;
}

uint32_t PictureTableColor(const uint8_t* picture, const PictureLayout& layout, uint32_t index) {
  if (index >= layout.colorCount) return 0;
  const uint8_t* entry = picture + PictureTableOffset + uint64_t(index) * 4;
  return uint32_t(entry[2]) | uint32_t(entry[1]) << 8 | uint32_t(entry[0]) << 16;
}
