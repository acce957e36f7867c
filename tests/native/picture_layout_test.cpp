// CheckPicture: which pictures the program hands to the drawing calls, and
// where it finds their colour table and pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "native/picture_bytes.h"
#include "wizard/picture_layout.h"

namespace {
using namespace picturebytes;

// Checks a copy of exactly the picture's bytes, so that ASan sees any read
// past its end.
int Check(const Bytes& picture, PictureLayout* layout) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[picture.size()]);
  if (!picture.empty()) std::memcpy(exact.get(), picture.data(), picture.size());
  return CheckPicture(exact.get(), uint32_t(picture.size()), layout);
}

struct GoodCase {
  const char* name;
  Bytes picture;
  int32_t width, height;
  uint16_t bits;
  uint32_t colorCount, bitsOffset, bitsSize;
};

TEST(PictureLayout, DrawablePicturesAndWhereTheirPartsLie) {
  Bytes rle8 = RawPicture(4, 2, 8, 0, 256, 10);
  PutU32(rle8, Compression, 1);
  PutU32(rle8, SizeImage, 10);
  Bytes rle4 = RawPicture(4, 2, 4, 2, 2, 6);
  PutU32(rle4, Compression, 2);
  PutU32(rle4, SizeImage, 6);
  Bytes farOffBits = WellFormed(2, 2, 24);
  PutU32(farOffBits, OffBits, 0xFFFFFFF0);  // not used: pixels follow the table
  Bytes extraBytes = WellFormed(2, 2, 24);
  extraBytes.resize(extraBytes.size() + 7);
  const GoodCase cases[] = {
      {"24-bit, no colour table", WellFormed(5, 3, 24), 5, 3, 24, 0, 54, 16 * 3},
      {"32-bit, no colour table", WellFormed(3, 2, 32), 3, 2, 32, 0, 54, 12 * 2},
      {"16-bit", WellFormed(3, 1, 16), 3, 1, 16, 0, 54, 8},
      {"8-bit, biClrUsed 0: 256 entries", WellFormed(3, 2, 8), 3, 2, 8, 256, 54 + 1024, 4 * 2},
      {"8-bit, two entries", WellFormed(3, 2, 8, 2), 3, 2, 8, 2, 62, 4 * 2},
      {"4-bit, biClrUsed 0: 16 entries", WellFormed(9, 1, 4), 9, 1, 4, 16, 118, 8},
      {"1-bit, rows of 33 pixels take 8 bytes", WellFormed(33, 2, 1), 33, 2, 1, 2, 62, 16},
      {"24-bit with a colour table of 3", WellFormed(1, 1, 24, 3), 1, 1, 24, 3, 66, 4},
      {"RLE8 reads biSizeImage bytes", rle8, 4, 2, 8, 256, 1078, 10},
      {"RLE4 reads biSizeImage bytes", rle4, 4, 2, 4, 2, 62, 6},
      {"bfOffBits past the end is not used", farOffBits, 2, 2, 24, 0, 54, 16},
      {"bytes after the pixels", extraBytes, 2, 2, 24, 0, 54, 16},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    PictureLayout layout;
    ASSERT_EQ(1, Check(c.picture, &layout));
    EXPECT_EQ(c.width, layout.width);
    EXPECT_EQ(c.height, layout.height);
    EXPECT_EQ(c.bits, layout.bitCount);
    EXPECT_EQ(c.colorCount, layout.colorCount);
    EXPECT_EQ(c.bitsOffset, layout.bitsOffset);
    EXPECT_EQ(c.bitsSize, layout.bitsSize);
  }
}

struct BadCase {
  const char* name;
  std::function<void(Bytes&)> damage;
};

TEST(PictureLayout, DamagedPicturesAreRefused) {
  const BadCase cases[] = {
      {"block shorter than the headers", [](Bytes& b) { b.resize(53); }},
      {"empty block", [](Bytes& b) { b.clear(); }},
      {"12-byte core header", [](Bytes& b) { PutU32(b, InfoSize, 12); }},
      {"124-byte V5 header", [](Bytes& b) { PutU32(b, InfoSize, 124); }},
      {"width 0", [](Bytes& b) { PutU32(b, Width, 0); }},
      {"height 0", [](Bytes& b) { PutU32(b, Height, 0); }},
      {"negative width", [](Bytes& b) { PutU32(b, Width, uint32_t(-4)); }},
      {"negative height (top-down rows)", [](Bytes& b) { PutU32(b, Height, uint32_t(-2)); }},
      {"width INT32_MIN", [](Bytes& b) { PutU32(b, Width, 0x80000000u); }},
      {"two planes", [](Bytes& b) { PutU16(b, Planes, 2); }},
      {"0 bits per pixel", [](Bytes& b) { PutU16(b, BitCount, 0); }},
      {"7 bits per pixel", [](Bytes& b) { PutU16(b, BitCount, 7); }},
      {"64 bits per pixel", [](Bytes& b) { PutU16(b, BitCount, 64); }},
      {"bit-field masks", [](Bytes& b) { PutU32(b, Compression, 3); }},
      {"JPEG", [](Bytes& b) { PutU32(b, Compression, 4); }},
      {"PNG", [](Bytes& b) { PutU32(b, Compression, 5); }},
      {"RLE8 at 24 bits", [](Bytes& b) { PutU32(b, Compression, 1); PutU32(b, SizeImage, 4); }},
      {"pixel data one byte short", [](Bytes& b) { b.pop_back(); }},
      {"pixel data missing", [](Bytes& b) { b.resize(54); }},
      {"0x7FFFFFFF x 0x7FFFFFFF",
       [](Bytes& b) { PutU32(b, Width, 0x7FFFFFFF); PutU32(b, Height, 0x7FFFFFFF); }},
      {"width 0x7FFFFFFF", [](Bytes& b) { PutU32(b, Width, 0x7FFFFFFF); }},
      {"height 0x7FFFFFFF", [](Bytes& b) { PutU32(b, Height, 0x7FFFFFFF); }},
      // 0x40000000 pixels of 4 bytes make a row of 2^32 bytes: 0 in 32 bits.
      {"row of 2^32 bytes",
       [](Bytes& b) {
         PutU32(b, Width, 0x40000000);
         PutU16(b, BitCount, 32);
       }},
      // 0x40000000 entries of 4 bytes: 0 in 32 bits.
      {"colour table of 2^32 bytes", [](Bytes& b) { PutU32(b, ColorsUsed, 0x40000000); }},
      {"colour table of 0xFFFFFFFF entries", [](Bytes& b) { PutU32(b, ColorsUsed, 0xFFFFFFFF); }},
      {"colour table past the block", [](Bytes& b) { PutU32(b, ColorsUsed, 100); }},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes picture = WellFormed(2, 2, 24);
    c.damage(picture);
    PictureLayout layout;
    layout.width = 99;
    EXPECT_EQ(0, Check(picture, &layout));
    EXPECT_EQ(0, layout.width);
    EXPECT_EQ(0u, layout.bitsSize);
  }
}

TEST(PictureLayout, EightBitColourTablesMustFitAndKeepToTheirDepth) {
  // biClrUsed 0 means 256 entries; a block with only 128 of them fails.
  Bytes shortTable = RawPicture(2, 2, 8, 0, 128, 8);
  PictureLayout layout;
  EXPECT_EQ(0, Check(shortTable, &layout));
  // 257 entries are more than 8 bits can index, even when they are there.
  Bytes tooMany = RawPicture(2, 2, 8, 257, 257, 8);
  EXPECT_EQ(0, Check(tooMany, &layout));
  // 17 entries for 4 bits likewise.
  Bytes fourBits = RawPicture(2, 2, 4, 17, 17, 8);
  EXPECT_EQ(0, Check(fourBits, &layout));
  // A declared table of 2 with its pixels: fine.
  EXPECT_EQ(1, Check(RawPicture(2, 2, 8, 2, 2, 8), &layout));
}

TEST(PictureLayout, RleNeedsItsStatedSizeInsideTheBlock) {
  Bytes rle = RawPicture(4, 2, 8, 2, 2, 10);
  PutU32(rle, Compression, 1);
  PictureLayout layout;
  EXPECT_EQ(0, Check(rle, &layout)) << "biSizeImage 0";
  PutU32(rle, SizeImage, 11);
  EXPECT_EQ(0, Check(rle, &layout)) << "one byte more than the block holds";
  PutU32(rle, SizeImage, 0xFFFFFFFF);
  EXPECT_EQ(0, Check(rle, &layout));
  PutU32(rle, SizeImage, 10);
  EXPECT_EQ(1, Check(rle, &layout));
}

TEST(PictureLayout, EveryTruncationOfAPictureIsRefused) {
  for (uint16_t bits : {1, 4, 8, 16, 24, 32}) {
    Bytes whole = WellFormed(7, 3, bits, bits == 8 ? 5 : 0);
    PictureLayout layout;
    ASSERT_EQ(1, Check(whole, &layout)) << bits;
    for (std::size_t size = 0; size < whole.size(); ++size) {
      Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
      EXPECT_EQ(0, Check(cut, &layout)) << bits << " bits, " << size << " bytes";
    }
  }
}

TEST(PictureLayout, NullPictureIsRefused) {
  PictureLayout layout;
  EXPECT_EQ(0, CheckPicture(nullptr, 1000, &layout));
}

TEST(PictureLayout, TableColoursInsideTheTableBlackBeyond) {
  Bytes picture = WellFormed(2, 2, 8, 3);
  PictureLayout layout;
  ASSERT_EQ(1, Check(picture, &layout));
  for (uint32_t i = 0; i < 3; ++i) {
    uint32_t rgb = TableColor(i);  // 0x00RRGGBB
    uint32_t expected = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;  // 0x00BBGGRR
    EXPECT_EQ(expected, PictureTableColor(picture.data(), layout, i)) << i;
  }
  EXPECT_EQ(0u, PictureTableColor(picture.data(), layout, 3));
  EXPECT_EQ(0u, PictureTableColor(picture.data(), layout, 255));
}

}  // namespace
