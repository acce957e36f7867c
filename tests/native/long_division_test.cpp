#include "base/long_division.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Numbers at the edges where a shift-and-subtract division goes wrong: 0
// and 1, the 32-bit boundary, the top bit (where doubling the remainder
// carries out), and all bits set.
const uint64_t EdgeNumbers[] = {
    0,
    1,
    2,
    3,
    7,
    10,
    1023,
    1024,
    0x7FFFFFFFu,
    0x80000000u,
    0xFFFFFFFFu,
    0x100000000u,
    0x100000001u,
    0x123456789ABCDEFull,
    0x7FFFFFFFFFFFFFFFull,
    0x8000000000000000ull,
    0x8000000000000001ull,
    0xC000000000000000ull,
    0xFFFFFFFF00000000ull,
    0xFFFFFFFFFFFFFFFEull,
    0xFFFFFFFFFFFFFFFFull,
};

TEST(LongDivision, UnsignedMatchesTheCompilersDivision) {
  for (uint64_t dividend : EdgeNumbers) {
    for (uint64_t divisor : EdgeNumbers) {
      if (divisor == 0) continue;
      const Division<uint64_t> result = DivideUnsigned64(dividend, divisor);
      EXPECT_EQ(dividend / divisor, result.quotient) << dividend << " / " << divisor;
      EXPECT_EQ(dividend % divisor, result.remainder) << dividend << " % " << divisor;
    }
  }
}

TEST(LongDivision, SignedMatchesTheCompilersDivision) {
  // Each edge number with both signs (as bits, so INT64_MIN is among them).
  std::vector<int64_t> numbers;
  for (uint64_t n : EdgeNumbers) {
    numbers.push_back(int64_t(n));
    numbers.push_back(int64_t(0 - n));
  }
  for (int64_t dividend : numbers) {
    for (int64_t divisor : numbers) {
      if (divisor == 0) continue;
      const Division<int64_t> result = DivideSigned64(dividend, divisor);
      if (dividend == std::numeric_limits<int64_t>::min() && divisor == -1) {
        // Undefined in C++; the quotient wraps, and the remainder is 0.
        EXPECT_EQ(dividend, result.quotient);
        EXPECT_EQ(0, result.remainder);
        continue;
      }
      EXPECT_EQ(dividend / divisor, result.quotient) << dividend << " / " << divisor;
      EXPECT_EQ(dividend % divisor, result.remainder) << dividend << " % " << divisor;
    }
  }
}

TEST(LongDivision, MatchesOverPseudorandomNumbersOfEveryWidth) {
  // Dividends and divisors of every bit length, so that the quotient has
  // every length from 0 to 64 bits.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 20000; ++i) {
    const uint64_t dividend = next() >> (next() % 64);
    const uint64_t divisor = next() >> (next() % 64);
    if (divisor == 0) continue;
    const Division<uint64_t> result = DivideUnsigned64(dividend, divisor);
    ASSERT_EQ(dividend / divisor, result.quotient) << dividend << " / " << divisor;
    ASSERT_EQ(dividend % divisor, result.remainder) << dividend << " % " << divisor;
    const int64_t signedDividend = int64_t(dividend), signedDivisor = int64_t(divisor);
    if (signedDividend == std::numeric_limits<int64_t>::min() && signedDivisor == -1) continue;
    const Division<int64_t> signedResult = DivideSigned64(signedDividend, signedDivisor);
    ASSERT_EQ(signedDividend / signedDivisor, signedResult.quotient)
        << signedDividend << " / " << signedDivisor;
    ASSERT_EQ(signedDividend % signedDivisor, signedResult.remainder)
        << signedDividend << " % " << signedDivisor;
  }
}

}  // namespace
