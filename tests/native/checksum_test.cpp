/*
 * Checks ComputeChecksum(data, length, seed) against hand-worked values, against the same data
 * summed in pieces that pass each result on as the next seed, and for reads past the length on
 * exact-size blocks.
 */
#include "base/checksum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

struct ChecksumCase {
  std::vector<uint8_t> bytes;
  uint32_t seed;
  uint32_t expected;
  const char* what;
};

TEST(ComputeChecksum, Table) {
  // The expected values follow a running sum that is rotated left by one bit before each
  // little-endian word or tail byte is added: for "abc", 0x61, then 0xC2 + 0x62 = 0x124, then
  // 0x248 + 0x63 = 0x2AB.
  const ChecksumCase cases[] = {
      {{}, 0, 0, "no bytes give 0"},
      {{}, 0x12345678, 0x12345678, "no bytes give the seed"},
      {{'a', 'b', 'c'}, 0, 0x2AB, "three tail bytes"},
      {{0x78, 0x56, 0x34, 0x12}, 0, 0x12345678, "one word, little-endian"},
      {{1, 0, 0, 0}, 0x80000000, 2, "the top bit rotates to the bottom"},
      {{1, 0, 0, 0, 2, 0, 0, 0}, 0, 4, "two words: (1 << 1) + 2"},
      {{2, 0, 0, 0, 1, 0, 0, 0}, 0, 5, "the order of the words matters"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, 0xFE,
       "sum wraps modulo 2^32"},
  };
  for (const ChecksumCase& c : cases) {
    EXPECT_EQ(c.expected,
              ComputeChecksum(c.bytes.data(), uint32_t(c.bytes.size()), c.seed))
        << c.what;
  }
}

TEST(ComputeChecksum, PiecesOfWholeWordsChainThroughTheSeed) {
  std::vector<uint8_t> data(16384 + 1 + 16384 + 7);
  std::mt19937 random(1);
  for (uint8_t& b : data) b = uint8_t(random());
  uint32_t whole = ComputeChecksum(data.data(), uint32_t(data.size()), 0);
  uint32_t c = 0;
  // Pieces of 16384 bytes hold whole words, so only the last piece of 8 bytes holds the tail.
  for (std::size_t at = 0; at < data.size(); at += 16384) {
    std::size_t n = std::min<std::size_t>(16384, data.size() - at);
    c = ComputeChecksum(data.data() + at, uint32_t(n), c);
  }
  EXPECT_EQ(whole, c);
}

TEST(ComputeChecksum, ReadsNothingPastTheLength) {
  // An exact-size heap block: AddressSanitizer reports any over-read.
  for (uint32_t length = 0; length < 12; ++length) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[length ? length : 1]);
    std::memset(block.get(), 0x5A, length ? length : 1);
    ComputeChecksum(block.get(), length, 0);
  }
}

}  // namespace
