// The background gradient's colours and the dither pattern of its bands.
#include <gtest/gtest.h>

#include <climits>

#include "wizard/gradient.h"

namespace {

// 255 - floor(255 y^2 / H^2), worked out by hand.
TEST(Gradient, BlueOfRowsOfA768RowArea) {
  // Each row pairs y with its expected blue for a height of 768, where H^2 is 589824. For example,
  // row 384 gives 255 * 147456 = 37601280, divided by 589824 that is 63.75, floored to 63, so the
  // blue is 255 - 63 = 192.
  const struct {
    int32_t y;
    int blue;
  } rows[] = {
      {0, 255},    // 0
      {1, 255},    // 255 / 589824 < 1
      {100, 251},  // 2550000 / 589824 = 4.32
      {200, 238},  // 10200000 / 589824 = 17.29
      {384, 192},  // 37601280 / 589824 = 63.75
      {500, 147},  // 63750000 / 589824 = 108.08
      {700, 44},   // 124950000 / 589824 = 211.84
      {767, 1},    // 150013695 / 589824 = 254.34
      {768, 0},    // 255
  };
  for (const auto& row : rows) EXPECT_EQ(row.blue, GradientBlue(row.y, 768)) << "row " << row.y;
}

// The heights include 1 and 7, where whole-number steps are coarse. Every row from 0 to the height
// inclusive must be no bluer than the one above, and the two ends must be exactly 255 and 0.
TEST(Gradient, DarkensSteadilyFromTopToBottom) {
  for (int32_t height : {1, 7, 600, 768, 1200}) {
    // Starts at 255, the top value, so row 0 may equal it but never exceed it.
    int previous = 255;
    for (int32_t y = 0; y <= height; ++y) {
      int blue = GradientBlue(y, height);
      ASSERT_LE(blue, previous) << "row " << y << " of " << height;
      previous = blue;
    }
    EXPECT_EQ(255, GradientBlue(0, height));
    EXPECT_EQ(0, GradientBlue(height, height));
  }
}

TEST(Gradient, RowsOutsideTheAreaTakeTheNearestEdge) {
  EXPECT_EQ(255, GradientBlue(-5, 64));
  EXPECT_EQ(0, GradientBlue(70, 64));
  // A height of 0 gives full blue for any row.
  EXPECT_EQ(255, GradientBlue(10, 0)) << "no area";
}

TEST(Gradient, HugeAreasDoNotOverflow) {
  // Here y squared nears 2^60, far past any 32-bit product. Half the height must still give 192,
  // the same as row 384 of 768.
  EXPECT_EQ(255, GradientBlue(0, INT32_MAX));
  EXPECT_EQ(192, GradientBlue(INT32_MAX / 2, INT32_MAX));
  EXPECT_EQ(0, GradientBlue(INT32_MAX, INT32_MAX));
}

TEST(Gradient, DitherTableUsesEachColourEightTimes) {
  int counts[8] = {};
  for (int32_t index : DitherTable) {
    // Both range checks come before the increment, so a bad index stops the test before it writes
    // outside counts.
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 8);
    ++counts[index];
  }
  for (int count : counts) EXPECT_EQ(8, count);
  EXPECT_EQ(0, DitherTable[0]);
  EXPECT_EQ(7, DitherTable[8]);   // row 1 starts 7
  EXPECT_EQ(7, DitherTable[63]);  // row 7 ends 7
}

// Band colours of a 64-row area: rows 0, 8, ..., 56 (hand-worked as above).
const int BandOf64[8] = {255, 252, 240, 220, 192, 156, 112, 60};

TEST(Gradient, PatternPixelsTakeTheirBandColourByTheTable) {
  // The loop reads bytes up to 191: 64 pixels of 3 bytes each.
  uint8_t bits[DitherPatternBytes];
  FillDitherPattern(bits, 0, 64);
  for (int n = 0; n < 64; ++n) {
    // BandOf64[k] is the blue of row 8k. Pixel 8, whose table entry is 7, takes row 56's colour:
    // 255 * 3136 / 4096 = 195.2, so 255 - 195 = 60.
    EXPECT_EQ(BandOf64[DitherTable[n]], bits[3 * n]) << "pixel " << n;
    EXPECT_EQ(0, bits[3 * n + 1]);
    EXPECT_EQ(0, bits[3 * n + 2]);
  }
}

TEST(Gradient, PatternOfALowBandTakesTheBottomColourPastTheArea) {
  // Band at 32 of 64 rows: rows 32, 40, 48, 56, then 64 three more times.
  const int band[8] = {192, 156, 112, 60, 0, 0, 0, 0};
  uint8_t bits[DitherPatternBytes];
  FillDitherPattern(bits, 32, 64);
  for (int n = 0; n < 64; ++n) EXPECT_EQ(band[DitherTable[n]], bits[3 * n]) << "pixel " << n;
}

}  // namespace
