// Where the directory browser goes on one axis: centred on its reference,
// never before the screen's origin.
#include <gtest/gtest.h>

#include <cstdint>

#include "wizard/dialog_centering.h"

namespace {

// Each origin is start + (length - own) / 2, the division truncating toward zero, a negative
// result raised to 0 and one past INT32_MAX held there: for {100, 640, 321}, 100 + 319 / 2 = 259.
TEST(DialogCentering, CentresOnTheReferenceAndStopsAtTheScreenOrigin) {
  const struct {
    // The reference's start and length on the axis, the dialog's own length, and the origin it
    // should get.
    int32_t start, length, own, origin;
    const char* what;
  } cases[] = {
      {0, 800, 400, 200, "the screen, room on both sides"},
      {100, 640, 321, 259, "odd room: the half is truncated (319 / 2)"},
      {100, 300, 300, 100, "exactly as wide as the reference"},
      {100, 300, 401, 50, "wider by an odd amount: -101 / 2 is -50, toward zero (not -51)"},
      {100, 300, 403, 49, "wider by 103: -51"},
      {10, 50, 400, 0, "a small parent near the origin: -165 becomes 0"},
      {0, 0, 100, 0, "a parent of no size at the origin"},
      {-400, 300, 200, 0, "a parent partly off screen to the left: -350 becomes 0"},
      {-60, 300, 200, 0, "off screen by less than the room: -10 becomes 0"},
      {-40, 300, 200, 10, "off screen, but the dialog fits: -40 + 50"},
      {1000, 200, 400, 900, "a small parent far right stays centred on it"},
      {INT32_MIN, 0, INT32_MAX, 0, "the extremes do not overflow"},
      {INT32_MAX, INT32_MAX, 0, INT32_MAX, "a start past the 32-bit range is cut"},
  };
  // The case's text names the failing row, since all rows share one assertion.
  for (const auto& c : cases)
    EXPECT_EQ(c.origin, CenteredOrigin(c.start, c.length, c.own)) << c.what;
}

}  // namespace
