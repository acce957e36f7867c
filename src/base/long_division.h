// 64-bit division by shifting and subtracting, one quotient bit a step: the
// setup program's own in place of the C runtime library's larger helpers
// (division_helpers.cpp). Slow beside a divide instruction, but the program
// divides 64-bit numbers only for sizes, the progress percentage and
// colours, never in a loop over data.
#pragma once

#include <cstdint>

template <typename Number>
struct Division {
  Number quotient;
  Number remainder;
};

// dividend / divisor and dividend % divisor. The divisor is not 0 (the
// callers' division would be undefined).
inline Division<uint64_t> DivideUnsigned64(uint64_t dividend, uint64_t divisor) {
  // The dividend's bits move out at the top into the remainder while the
  // quotient's bits move in at the bottom.
  uint64_t rest = 0;
  for (int step = 0; step < 64; ++step) {
    // The remainder holds at most the step's number of the dividend's
    // bits, at most 63: doubling it never carries out of 64 bits.
    rest = (rest << 1) | (dividend >> 63);
    dividend <<= 1;
    if (rest >= divisor) {
      rest -= divisor;
      dividend |= 1;
    }
  }
  return {dividend, rest};
}

// The same for signed numbers as C++ divides them: the quotient truncated
// toward zero, the remainder with the dividend's sign. The quotient of
// INT64_MIN / -1 does not fit and wraps to INT64_MIN.
inline Division<int64_t> DivideSigned64(int64_t dividend, int64_t divisor) {
  // Magnitudes as unsigned numbers: -2^63 has no positive int64_t.
  const uint64_t magnitude = dividend < 0 ? 0 - uint64_t(dividend) : uint64_t(dividend);
  const uint64_t by = divisor < 0 ? 0 - uint64_t(divisor) : uint64_t(divisor);
  const Division<uint64_t> unsignedResult = DivideUnsigned64(magnitude, by);
  const uint64_t quotient = unsignedResult.quotient, rest = unsignedResult.remainder;
  return {int64_t((dividend < 0) != (divisor < 0) ? 0 - quotient : quotient),
          int64_t(dividend < 0 ? 0 - rest : rest)};
}
