/*
 * Defines the deflate tables and two lookups that are built once on first use. The length lookup
 * maps each match length to its symbol index by scanning the bases downward. The distance lookup
 * is indexed by distance - 1 below 256 and by its high bits above that. The fill functions write
 * the fixed literal/length and distance code lengths.
 */
#include "streamenc/deflate_tables.h"

#include <cassert>

const uint16_t DeflateLengthBase[LengthSymbolCount] = {
    3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t DeflateLengthExtra[LengthSymbolCount] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t DeflateDistanceBase[DistanceCodeCount] = {
    1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t DeflateDistanceExtra[DistanceCodeCount] = {
    0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

const uint8_t DeflateCodeLengthOrder[CodeLengthCodeCount] = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
const uint8_t StreamCodeLengthOrder[CodeLengthCodeCount] = {
    18, 17, 16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

namespace {

// LengthIndex for every length, and DistanceCode as zlib finds it: by the
// distance - 1 below 256, above that by (distance - 1) >> 7, since the codes
// from 16 on begin at multiples of 128 (plus one).
struct CodeLookup {
  uint8_t lengthIndex[MaxMatchLength + 1];
  // 512 slots: 0-255 hold distances 1-256 directly, and 256 + (d >> 7) reaches at most 256 + 255 =
  // 511 for d = 32767.
  uint8_t distanceCode[512];

  CodeLookup() {
    for (int length = MinMatchLength; length <= MaxMatchLength; ++length) {
      // Scans down to the largest base that does not exceed the length; for example, length 20
      // passes 258 down to 23 and stops at 19 (index 12), leaving 1 for the extra bits.
      int index = LengthSymbolCount - 1;
      while (DeflateLengthBase[index] > length) --index;
      lengthIndex[length] = uint8_t(index);
    }
    for (int code = 0; code < DistanceCodeCount; ++code) {
      int first = DeflateDistanceBase[code] - 1;
      int last = first + (1 << DeflateDistanceExtra[code]) - 1;
      for (int d = first; d <= last; ++d) {
        // For example, code 16 covers d 256 to 383 (base 257, 7 extra bits), and each has d >> 7 =
        // 2, so all land in slot 258; codes 0-15 end by d 255 and use direct slots.
        distanceCode[d < 256 ? d : 256 + (d >> 7)] = uint8_t(code);
      }
    }
  }
};

const CodeLookup& Lookup() {
  // A function-local static is built on the first call only, and C++ makes that initialization
  // happen once even with concurrent first calls.
  static const CodeLookup lookup;
  return lookup;
}

}  // namespace

int LengthIndex(int length) {
  assert(length >= MinMatchLength && length <= MaxMatchLength);
  // 258 has a symbol of its own (285) although 284 with all extra bits set
  // would reach it too.
  return Lookup().lengthIndex[length];
}

int DistanceCode(int distance) {
  assert(distance >= 1 && distance <= MaxDistance);
  int d = distance - 1;
  // For example, distance 300 gives d 299, slot 256 + 2 = 258, and code 16.
  return Lookup().distanceCode[d < 256 ? d : 256 + (d >> 7)];
}

void FillFixedLitLenLengths(uint8_t lengths[MaxLitLenCodes]) {
  for (int symbol = 0; symbol < MaxLitLenCodes; ++symbol) {
    // Symbols 0-143 get 8 bits, 144-255 get 9, 256-279 get 7, and 280-287 get 8.
    lengths[symbol] = symbol < 144   ? 8
                      : symbol < 256 ? 9
                      : symbol < 280 ? 7
                                     : 8;
  }
}

void FillFixedDistanceLengths(uint8_t lengths[MaxDistanceCodes]) {
  for (int code = 0; code < MaxDistanceCodes; ++code) lengths[code] = 5;
}
