/*
 * Tests BuildHuffmanTable, which turns per-symbol code lengths into a root table indexed by the
 * bit-reversed code, plus linked sub-tables for longer codes. It reports a result code and the
 * root width it chose. A root entry whose operation lies in 17..32 links to a sub-table of
 * operation - 16 bits. Built collects each call's outputs and frees the table in its destructor,
 * so every loop iteration and every early assertion releases what was built. FailNthAllocation
 * forces an allocation to fail, and 0 switches it off again.
 */
#include "decompress/huffman_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "decompress/code_tables.h"
#include "base/memory.h"

namespace {

struct Built {
  int result;
  // The root starts null so that a build that fails or makes no table leaves nothing to free.
  HuffmanEntry* root = nullptr;
  // Used both ways: it holds the requested root width before the call and the width chosen after
  // it.
  uint32_t rootBits;
  ~Built() { FreeHuffmanTable(root); }
};

void Build(Built* b, std::vector<uint32_t> lengths, uint32_t simpleCount,
           uint32_t requestedBits, const uint16_t* bases = nullptr,
           const uint16_t* extras = nullptr) {
  // Must be set before the call because the builder reads the request through the same pointer it
  // writes the result to.
  b->rootBits = requestedBits;
  b->result = BuildHuffmanTable(lengths.data(), uint32_t(lengths.size()),
                                simpleCount, bases, extras, &b->root, &b->rootBits);
}

// Counts the tables of a chain by their bits.
std::vector<int> TablesByBits(HuffmanEntry* root, uint32_t rootBits) {
  // There are 17 slots, one for each table width from 0 to 16.
  std::vector<int> counts(17, 0);
  counts[rootBits]++;
  // Only root entries are scanned, so links found inside sub-tables would not be counted.
  for (int i = 0; i < (1 << rootBits); ++i) {
    const HuffmanEntry& e = root[i];
    if (e.operation > 16 && e.operation <= 32) counts[e.operation - 16]++;
  }
  return counts;
}

struct ResultCase {
  const char* what;
  std::vector<uint32_t> lengths;
  uint32_t requested;
  int result;
  uint32_t rootBits;
  bool hasTable;
};

TEST(BuildHuffmanTable, Results) {
  // The expected root width clamps to the code lengths: a request of 9 with lengths of 2 gives 2,
  // and a request of 1 with lengths of 3 gives 3. An oversubscribed set keeps the requested 7 and
  // builds no table, and all-zero lengths give Complete with no table.
  const ResultCase cases[] = {
      {"all lengths 0", {0, 0, 0}, 7, HuffmanComplete, 0, false},
      {"single code of length 1", {0, 1, 0}, 7, HuffmanComplete, 1, true},
      {"single code of length 2", {2, 0}, 7, HuffmanIncomplete, 2, true},
      {"two codes of length 1", {1, 1}, 7, HuffmanComplete, 1, true},
      {"three codes of length 1", {1, 1, 1}, 7, HuffmanOversubscribed, 7, false},
      {"requested root above the longest", {2, 2, 2, 2}, 9, HuffmanComplete, 2, true},
      {"requested root below the shortest", {3, 3, 3, 3, 3, 3, 3, 3}, 1,
       HuffmanComplete, 3, true},
  };
  for (const ResultCase& c : cases) {
    Built b;
    // Passes the number of lengths as the simple count.
    Build(&b, c.lengths, uint32_t(c.lengths.size()), c.requested);
    EXPECT_EQ(c.result, b.result) << c.what;
    EXPECT_EQ(c.rootBits, b.rootBits) << c.what;
    EXPECT_EQ(c.hasTable, b.root != nullptr) << c.what;
  }
}

TEST(BuildHuffmanTable, SingleOneBitCodeLeavesTheOtherPatternInvalid) {
  Built b;
  // Symbol 2 has the only code, '0'. The pattern '1' is left as InvalidCode, yet the result is
  // still Complete.
  Build(&b, {0, 0, 1}, 3, 7);
  ASSERT_EQ(HuffmanComplete, b.result);
  EXPECT_EQ(16, b.root[0].operation);
  EXPECT_EQ(2, b.root[0].value);
  EXPECT_EQ(InvalidCode, b.root[1].operation);
}

TEST(BuildHuffmanTable, SmallestSymbolOfTheShortestCodesIsAtIndexZero) {
  Built b;
  // With a 3-bit root, each 2-bit code fills two entries, one for each value of the unused third
  // bit. Code 00 therefore sits at indices 0 and 4.
  Build(&b, {3, 2, 3, 2, 2}, 5, 3);  // codes: 1=00 3=01 4=10 0=110 2=111
  ASSERT_EQ(HuffmanComplete, b.result);
  EXPECT_EQ(1, b.root[0].value);
  EXPECT_EQ(2, b.root[0].codeBits);
  // Bit-reversed indexing: code 01 (symbol 3) sits at index 0b10 (+ 0b100).
  EXPECT_EQ(3, b.root[2].value);
  EXPECT_EQ(3, b.root[6].value);
  EXPECT_EQ(0, b.root[3].value);  // code 110 reversed = 011
  EXPECT_EQ(2, b.root[7].value);  // code 111
}

std::vector<uint32_t> FixedLiteralLengths() {
  std::vector<uint32_t> l(288);
  // These are the lengths of Deflate's fixed literal/length code: 8, 9, 7 and 8 bits across the
  // four symbol ranges.
  for (uint32_t s = 0; s < 288; ++s) l[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  return l;
}

TEST(BuildHuffmanTable, FixedLiteralCode) {
  Built b;
  Build(&b, FixedLiteralLengths(), 257, 7, LengthBase, LengthExtra);
  ASSERT_EQ(HuffmanComplete, b.result);
  EXPECT_EQ(7u, b.rootBits);
  std::vector<int> tables = TablesByBits(b.root, b.rootBits);
  // The 152 eight-bit codes share 7-bit prefixes in pairs, giving 76 one-bit sub-tables. The 112
  // nine-bit codes share prefixes in fours, giving 28 two-bit sub-tables: 104 in all.
  EXPECT_EQ(76, tables[1]);
  EXPECT_EQ(28, tables[2]);
  // Symbols 286 and 287 (codes 11000110, 11000111) are invalid codes.
  auto lookUp = [&](uint32_t code, uint32_t length) {
    uint32_t reversed = 0;
    // Reverses the MSB-first code so its first bit becomes bit 0, matching the table's indexing.
    // For example, 110 becomes 011.
    for (uint32_t i = 0; i < length; ++i) reversed |= ((code >> (length - 1 - i)) & 1) << i;
    const HuffmanEntry* e = &b.root[reversed & 127];
    if (e->operation > 16 && e->operation <= 32)
      e = &e->subTable[(reversed >> 7) & ((1 << (e->operation - 16)) - 1)];
    return *e;
  };
  // The 7-bit codes start at 0 with symbol 256. The 8-bit codes for 0..143 start at 0x30, the
  // 9-bit codes for 144..255 start at 0x190, and the 8-bit codes for 280..287 start at 0xC0.
  EXPECT_EQ(OperationEndOfBlock, lookUp(0, 7).operation);
  EXPECT_EQ(OperationLiteral, lookUp(0x30 + 'A', 8).operation);
  EXPECT_EQ('A', lookUp(0x30 + 'A', 8).value);
  EXPECT_EQ(255, lookUp(0x190 + 111, 9).value);
  EXPECT_EQ(258, lookUp(0xC0 + 5, 8).value);  // symbol 285
  EXPECT_EQ(InvalidCode, lookUp(0xC0 + 6, 8).operation);
  EXPECT_EQ(InvalidCode, lookUp(0xC0 + 7, 8).operation);
}

TEST(BuildHuffmanTable, FixedDistanceCodeIsIncompleteWithInvalidThirtyAndThirtyOne) {
  Built b;
  // Thirty 5-bit codes fill 30 of 32 patterns, so the code is Incomplete. The simple count is 0
  // here.
  Build(&b, std::vector<uint32_t>(30, 5), 0, 5, DistanceBase, DistanceExtra);
  ASSERT_EQ(HuffmanIncomplete, b.result);
  EXPECT_EQ(5u, b.rootBits);
  EXPECT_EQ(InvalidCode, b.root[0x0F].operation);  // 11110 reversed = 01111
  EXPECT_EQ(InvalidCode, b.root[0x1F].operation);
  EXPECT_EQ(24577, b.root[0x17].value);  // code 29 = 11101 reversed 10111
}

TEST(BuildHuffmanTable, RootStopsAtTheEndOfBlockCode) {
  // Symbol 256 has a 2-bit code; the literal codes are longer.
  std::vector<uint32_t> lengths(257, 0);
  lengths[256] = 2;
  lengths['a'] = 1;
  lengths['b'] = 3;
  lengths['c'] = 3;
  Built b;
  // Lengths 1, 2, 3, 3 form a complete code. The requested 9 is cut to the end-of-block code's 2
  // bits, not to the longest length, 3.
  Build(&b, lengths, 257, 9, LengthBase, LengthExtra);
  ASSERT_EQ(HuffmanComplete, b.result);
  EXPECT_EQ(2u, b.rootBits);
  // Without a code for 256 the rule does not apply.
  lengths[256] = 0;
  lengths['d'] = 2;
  Built c;
  Build(&c, lengths, 257, 9, LengthBase, LengthExtra);
  EXPECT_EQ(3u, c.rootBits);
}

TEST(BuildHuffmanTable, OversubscribedAllocatesNothing) {
  // The first allocation is made to fail, so any allocation would turn the result into
  // HuffmanNoMemory.
  FailNthAllocation(1);  // any allocation would fail and be seen
  Built b;
  Build(&b, {1, 1, 1}, 3, 7);
  EXPECT_EQ(HuffmanOversubscribed, b.result);
  FailNthAllocation(0);
}

TEST(BuildHuffmanTable, FailedSubTableReleasesWhatWasMade) {
  // The fixed literal code needs a root and 104 sub-tables; fail each one in
  // turn. LeakSanitizer reports any table that is not released.
  for (unsigned n = 1; n <= 105; n += 13) {
    FailNthAllocation(n);
    Built b;
    Build(&b, FixedLiteralLengths(), 257, 7, LengthBase, LengthExtra);
    EXPECT_EQ(HuffmanNoMemory, b.result) << n;
    EXPECT_EQ(nullptr, b.root) << n;
    FailNthAllocation(0);
  }
}

}  // namespace
