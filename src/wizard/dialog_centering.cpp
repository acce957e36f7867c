#include "wizard/dialog_centering.h"

int32_t CenteredOrigin(int32_t referenceStart, int32_t referenceLength, int32_t ownLength) {
  // C++ division truncates toward zero: a dialog one pixel wider than its
  // reference starts on the reference's own edge, not one pixel before it.
  const int64_t origin =
      int64_t(referenceStart) + (int64_t(referenceLength) - int64_t(ownLength)) / 2;
  if (origin < 0) return 0;
  if (origin > INT32_MAX) return INT32_MAX;
  return int32_t(origin);
}
