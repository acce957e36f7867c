// Constant tables of the deflate code, shared by the RFC 1951 parser and the
// stream writer: length and distance bases with their extra bits, the fixed
// code lengths and the two orders of the code-length code lengths.
#pragma once

#include <cstdint>

constexpr int EndOfBlockSymbol = 256;
constexpr int FirstLengthSymbol = 257;
constexpr int LengthSymbolCount = 29;    // symbols 257-285
constexpr int DistanceCodeCount = 30;    // codes 0-29
constexpr int MaxLitLenCodes = 288;      // what HLIT can declare
constexpr int MaxDistanceCodes = 32;     // what HDIST can declare
constexpr int CodeLengthCodeCount = 19;  // symbols 0-18
constexpr int MaxCodeBits = 15;
constexpr int MaxCodeLengthBits = 7;  // 3-bit code-length code lengths
constexpr int MinMatchLength = 3;
constexpr int MaxMatchLength = 258;
constexpr int MaxDistance = 32768;
constexpr int MaxStoredLength = 65535;

extern const uint16_t DeflateLengthBase[LengthSymbolCount];
extern const uint8_t DeflateLengthExtra[LengthSymbolCount];
extern const uint16_t DeflateDistanceBase[DistanceCodeCount];
extern const uint8_t DeflateDistanceExtra[DistanceCodeCount];

// Order of the code-length code lengths in an RFC 1951 dynamic block header.
extern const uint8_t DeflateCodeLengthOrder[CodeLengthCodeCount];
// Order of the code-length code lengths in a dynamic block of our streams.
extern const uint8_t StreamCodeLengthOrder[CodeLengthCodeCount];

// The index (symbol - 257) of the length symbol that codes a match length of
// 3 to 258.
int LengthIndex(int length);

// The distance code (0-29) that codes a distance of 1 to 32768.
int DistanceCode(int distance);

// Fills lengths[0..287] with the fixed literal/length code lengths.
void FillFixedLitLenLengths(uint8_t lengths[MaxLitLenCodes]);

// Fills lengths[0..31] with the fixed distance code lengths (all 5; codes 30
// and 31 exist as bit patterns but stand for no distance).
void FillFixedDistanceLengths(uint8_t lengths[MaxDistanceCodes]);
