// Writes a bit stream the way deflate-style decoders read it: bytes in order,
// the bits of each byte from the least significant one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class StreamBitWriter {
 public:
  // Appends the low count bits (0 to 32) of value, least significant first:
  // the order of a block header, a code count or extra bits.
  void PutBits(uint32_t value, int count) {
    uint64_t bits = count == 32 ? value : value & ((uint64_t(1) << count) - 1);
    pending_ |= bits << pendingBits_;
    pendingBits_ += count;
    if (pendingBits_ >= 32) MoveWord();
  }

  // Appends a Huffman code of length bits (0 to 16) whose first bit is the
  // code's most significant bit, as canonical codes are read.
  void PutHuffman(uint32_t code, int length);

  // Appends zero bits up to the next byte boundary (none when already on one).
  void AlignToByte();

  // Appends whole bytes; the writer must be on a byte boundary.
  void PutBytes(const uint8_t* data, size_t size);

  // The bytes written so far and not yet taken; an unfinished last byte is
  // included, its unused high bits zero.
  std::vector<uint8_t> bytes() const;

  // Appends the finished bytes to *out and keeps only the bits of an
  // unfinished last byte, to which the next bits go.
  void TakeWholeBytes(std::vector<uint8_t>* out);

  // The number of bits written so far, taken bytes included.
  size_t bitCount() const;

  // The bytes the writer's buffer holds room for.
  size_t capacity() const { return bytes_.capacity(); }

 private:
  void MoveWord();
  void MoveWholeBytes();

  std::vector<uint8_t> bytes_;  // whole bytes not yet taken
  // Bits not yet in bytes_, the first one in bit 0: fewer than 32 between
  // calls.
  uint64_t pending_ = 0;
  int pendingBits_ = 0;
  size_t takenBytes_ = 0;
};

// code's low length bits in the opposite order: a Huffman code as PutBits
// writes it.
uint32_t ReverseBits(uint32_t code, int length);
