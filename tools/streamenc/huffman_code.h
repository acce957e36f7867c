// Prefix codes as deflate defines them: canonical codes from code lengths,
// and length-limited code lengths from symbol frequencies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The canonical codes (RFC 1951 section 3.2.2) of count symbols with the given
// code lengths (0 to 15, 0 meaning the symbol has no code): shorter codes
// first, codes of one length in increasing symbol order. The code of a
// symbol without a code is 0. Lengths that ask for more codes than there are
// bit patterns are not refused; their codes then collide, which is what a
// test of an over-subscribed code needs.
std::vector<uint16_t> CanonicalCodes(const uint8_t* lengths, size_t count);

// Code lengths of at most maxBits (1 to 15) for the given frequencies, close
// to optimal: symbols with frequency 0 get no code; a single used symbol gets
// length 1; two or more used symbols get a complete code. Requires that the
// used symbols fit, i.e. at most 2^maxBits of them.
std::vector<uint8_t> HuffmanLengths(const std::vector<uint32_t>& frequencies,
                                    int maxBits);
