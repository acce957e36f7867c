// Where a dialog goes when it is centred on a reference rectangle (its
// parent window, or the screen) without ever leaving the screen's top-left
// corner. Pure arithmetic, one axis at a time.
#pragma once

#include <cstdint>

// referenceStart + (referenceLength - ownLength) / 2, the half truncated
// toward zero; a negative result becomes 0. Reckoned in 64 bits, so no
// pair of window coordinates overflows; a result past INT32_MAX is cut to
// it.
int32_t CenteredOrigin(int32_t referenceStart, int32_t referenceLength, int32_t ownLength);
