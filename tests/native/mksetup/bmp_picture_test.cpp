// Pictures: which BMP file images the program can draw, and the gap before
// the pixels that is taken out.
#include "mksetup/bmp_picture.h"

#include <gtest/gtest.h>

#include "setup_reader.h"
#include "test_files.h"

namespace {

// A real 4 x 2 BI_RLE8 picture: each row a run of four pixels, then the
// end-of-line and end-of-bitmap codes.
const Bytes Rle8 = {4, 7, 0, 0, 4, 9, 0, 1};
// 4 x 2 in BI_RLE4: runs of four pixels in two alternating colours.
const Bytes Rle4 = {4, 0x12, 0, 0, 4, 0x34, 0, 1};

BmpSpec Spec(int32_t width, int32_t height, uint16_t bitCount) {
  // Only size and depth are set; every other field keeps its default.
  BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bitCount = bitCount;
  return spec;
}

// Takes the spec by value and edits the copy. A capture-free lambda converts to the function
// pointer, so a case can change fields inline.
BmpSpec With(BmpSpec spec, void (*change)(BmpSpec&)) {
  change(spec);
  return spec;
}

// Reads a little-endian 32-bit field. The tests use it for bfSize at offset 2 and bfOffBits at
// offset 10.
uint32_t Get32(const Bytes& b, std::size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Truncates a copy, making a file that ends partway through its headers.
Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

struct PictureCase {
  const char* what;
  Bytes file;
  // A fragment that must appear somewhere in the message, not the whole message.
  const char* problem;  // null: accepted unchanged
};

BmpSpec Rle(const Bytes& data, uint16_t bitCount, uint32_t compression) {
  BmpSpec spec = Spec(4, 2, bitCount);
  // Compression 1 is BI_RLE8 and 2 is BI_RLE4, as the case names use them.
  spec.compression = compression;
  spec.rle = data;
  return spec;
}

TEST(BmpPicture, AcceptsWhatTheProgramDrawsAndRefusesTheRest) {
  const char* const Short = "BMP pixel data is shorter than its header says";
  // Worked sizes: 7 pixels of 3 bytes make 21, padded to 24, times 5 rows gives 120, so 119 is
  // short. 33 one-bit pixels need 5 bytes, padded to 8, times 2 rows gives 16, so 15 is short.
  // Headers end at 14 + 40 = 54, plus 2 four-byte entries gives 62, or plus 256 entries gives
  // 1078. A row of 0x40000000 pixels at 32 bits is 2^32 bytes, and 4 rows make 2^34 = 17179869184.
  const PictureCase cases[] = {
      {"24 bits, rows padded to 4 bytes", MakeBmp(Spec(7, 5, 24)), nullptr},
      {"1 bit, 33 pixels a row (8 bytes)", MakeBmp(Spec(33, 2, 1)), nullptr},
      {"4 bits", MakeBmp(Spec(9, 3, 4)), nullptr},
      {"8 bits, 16 colours used", MakeBmp(With(Spec(5, 5, 8), [](BmpSpec& s) { s.colorsUsed = 16; })), nullptr},
      {"16 bits", MakeBmp(Spec(3, 3, 16)), nullptr},
      {"32 bits with a colour table", MakeBmp(With(Spec(2, 2, 32), [](BmpSpec& s) { s.colorsUsed = 2; })), nullptr},
      {"BI_RLE8", MakeBmp(Rle(Rle8, 8, 1)), nullptr},
      {"BI_RLE4", MakeBmp(Rle(Rle4, 4, 2)), nullptr},

      {"24 bits, the last row's padding missing",
       MakeBmp(With(Spec(7, 5, 24), [](BmpSpec& s) { s.pixelBytes = 24 * 5 - 1; })), Short},
      {"1 bit, one byte short",
       MakeBmp(With(Spec(33, 2, 1), [](BmpSpec& s) { s.pixelBytes = 15; })), Short},
      {"32 bits, a table the header counts but the file lacks",
       MakeBmp(With(Spec(2, 2, 32), [](BmpSpec& s) { s.colorsUsed = 2, s.tableEntries = 0; })),
       "points into the headers or the colour table, which end at 62"},
      {"8 bits, 16 entries written but biClrUsed 0 (256)",
       MakeBmp(With(Spec(40, 40, 8), [](BmpSpec& s) { s.tableEntries = 16; })),
       "points into the headers or the colour table, which end at 1078"},
      {"8 bits, the table past the end", MakeBmp(With(Spec(1, 1, 8), [](BmpSpec& s) { s.tableEntries = 16; })),
       "colour table runs past the end"},
      {"biClrUsed 0xFFFFFFFF", MakeBmp(With(Spec(2, 2, 24), [](BmpSpec& s) { s.colorsUsed = 0xFFFFFFFF, s.tableEntries = 0; })),
       "colour table runs past the end"},
      {"4 bits with 17 colours", MakeBmp(With(Spec(2, 2, 4), [](BmpSpec& s) { s.colorsUsed = 17; })),
       "colour table of 17 entries; 4 bits per pixel use at most 16"},
      // 2^30 pixels of 4 bytes a row: 2^32 bytes, 0 when counted in 32 bits.
      {"a row of 4 GB", MakeBmp(With(Spec(0x40000000, 4, 32), [](BmpSpec& s) { s.pixelBytes = 64; })),
       "needs 17179869184 bytes"},
      {"the largest declared size", MakeBmp(With(Spec(0x7FFFFFFF, 0x7FFFFFFF, 32), [](BmpSpec& s) { s.pixelBytes = 64; })),
       Short},
      {"width 0", MakeBmp(Spec(0, 4, 24)), "width and height must be positive"},
      {"negative width", MakeBmp(With(Spec(-4, 4, 24), [](BmpSpec& s) { s.pixelBytes = 48; })),
       "this one is -4 x 4"},
      {"height 0", MakeBmp(Spec(4, 0, 24)), "width and height must be positive"},
      {"top-down rows", MakeBmp(Spec(4, -4, 24)), "this one is 4 x -4"},
      {"2 bits", MakeBmp(Spec(4, 4, 2)), "BMP with 2 bits per pixel"},
      {"0 bits", MakeBmp(Spec(4, 4, 0)), "BMP with 0 bits per pixel"},
      {"bit-field masks", MakeBmp(With(Spec(4, 4, 16), [](BmpSpec& s) { s.compression = 3; })),
       "bit-field masks (BI_BITFIELDS)"},
      {"JPEG inside", MakeBmp(With(Spec(4, 4, 24), [](BmpSpec& s) { s.compression = 4; })), "BMP compression 4"},
      {"BI_RLE8 at 4 bits", MakeBmp(Rle(Rle8, 4, 1)), "BI_RLE8 needs 8 bits per pixel, not 4"},
      {"BI_RLE4 at 8 bits", MakeBmp(Rle(Rle4, 8, 2)), "BI_RLE4 needs 4 bits per pixel, not 8"},
      {"BI_RLE8 without biSizeImage", MakeBmp(With(Rle(Rle8, 8, 1), [](BmpSpec& s) { s.rle.clear(); })),
       "biSizeImage 0"},
      {"BI_RLE8 cut short", MakeBmp(With(Rle(Rle8, 8, 1), [](BmpSpec& s) { s.pixelBytes = 7; })),
       "biSizeImage needs 8 bytes from offset 1078, the file has 7"},
      {"BITMAPV4HEADER", MakeBmp(With(Spec(4, 4, 24), [](BmpSpec& s) { s.headerSize = 108; })),
       "information header of 108 bytes"},
      {"not a BMP", Bytes{'P', 'K', 3, 4}, "not a BMP file"},
      {"headers cut", Cut(MakeBmp(Spec(4, 4, 24)), 50), "too short for its headers"},
  };
  for (const PictureCase& c : cases) {
    std::string problem;
    // problem is filled only on refusal. On success it is printed only if the assertion fails.
    std::optional<Bytes> image = PrepareBmp(c.file, &problem);
    if (c.problem == nullptr) {
      ASSERT_TRUE(image) << c.what << ": " << problem;
      // An accepted file with no gap must come back byte for byte unchanged.
      EXPECT_EQ(c.file, *image) << c.what;
    } else {
      EXPECT_FALSE(image) << c.what;
      EXPECT_NE(std::string::npos, problem.find(c.problem)) << c.what << ": " << problem;
    }
  }
}

// bfOffBits past the colour table: the program would draw the gap's bytes
// as pixels, so the stored image has the pixels moved up.
TEST(BmpPicture, TakesOutAGapBeforeThePixels) {
  // The set covers 24 bits, 8 bits with a full table, RLE8, and 4 bits with a table of 5 of its 16
  // possible entries.
  const BmpSpec specs[] = {Spec(7, 5, 24), Spec(16, 16, 8), Rle(Rle8, 8, 1),
                           With(Spec(3, 3, 4), [](BmpSpec& s) { s.colorsUsed = 5; })};
  for (const BmpSpec& spec : specs) {
    SCOPED_TRACE(spec.bitCount);
    // Gaps of 1 and 2 break 4-byte alignment. A gap of 300 is larger than the 5-entry table.
    for (uint32_t gap : {1u, 2u, 300u}) {
      BmpSpec withGap = spec;
      withGap.gap = gap;
      Bytes file = MakeBmp(withGap);
      std::string problem;
      std::optional<Bytes> image = PrepareBmp(file, &problem);
      ASSERT_TRUE(image) << problem;
      // The same spec built with no gap: headers, table and pixels must all match it exactly.
      Bytes expected = MakeBmp(spec);
      EXPECT_EQ(expected, *image) << gap;
      // bfSize must be rewritten to the shortened length, and bfOffBits must drop by exactly the
      // gap.
      EXPECT_EQ(image->size(), Get32(*image, 2));
      EXPECT_EQ(Get32(file, 10) - gap, Get32(*image, 10));
    }
  }
  // Bytes after the pixels stay; bfSize counts them as before.
  Bytes file = MakeBmp(With(Spec(2, 2, 24), [](BmpSpec& s) { s.gap = 6; }));
  // Three stray bytes after the pixels.
  file.insert(file.end(), {1, 2, 3});
  std::string problem;
  std::optional<Bytes> image = PrepareBmp(file, &problem);
  ASSERT_TRUE(image) << problem;
  // Only the 6-byte gap is removed, and the trailing bytes stay at the end in order.
  EXPECT_EQ(file.size() - 6, image->size());
  EXPECT_EQ(image->size(), Get32(*image, 2));
  EXPECT_EQ((Bytes{1, 2, 3}), Bytes(image->end() - 3, image->end()));
}

// Builds a setup from a directory holding a program, a framed picture with a 42-byte gap and a
// plain background picture, then reads it back. The frame is expected under 0x1236 and the
// background under 0x1237.
TEST(BmpPicture, TheSetupStoresThePictureWithoutTheGap) {
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(3000, 500));
  BmpSpec spec = Spec(16, 16, 8);
  spec.gap = 42;
  dir.Write("frame.bmp", MakeBmp(spec));
  dir.Write("back.bmp", MakeBmp(Spec(5, 5, 24)));
  std::string errors;
  // The settings name templates.res, so it is written before the build.
  WriteTemplates(dir);
  // BuildInDir returns 0 on success. Otherwise the collected errors are printed.
  ASSERT_EQ(0, BuildInDir(dir,
                          Completed("[Setup]\nFramePicture=frame.bmp\nBackgroundPicture=back.bmp\n"
                                    "Templates=templates.res\nDefaultDir=C:\\App\n"),
                          &errors))
      << errors;
  ReadSetup read = ReadSetupFile(dir / "setup.exe");
  // Stops here if reading the file recorded any failure, before Find's results are dereferenced.
  ASSERT_FALSE(HasFailure());
  // Clearing the gap makes the expected picture the gapless file.
  spec.gap = 0;
  EXPECT_EQ(MakeBmp(spec), read.Find(0x1236)->body);
  EXPECT_EQ(MakeBmp(Spec(5, 5, 24)), read.Find(0x1237)->body);
}

}  // namespace
