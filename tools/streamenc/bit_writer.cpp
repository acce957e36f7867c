/*
 * Packs bits least significant first into pending_, a 64-bit accumulator, and moves them to bytes_
 * a 32-bit word at a time, or byte by byte at alignment and on request. TakeWholeBytes hands
 * finished bytes to the caller and counts them, so bitCount stays the total ever written.
 */
#include "streamenc/bit_writer.h"

#include <cassert>

uint32_t ReverseBits(uint32_t code, int length) {
  uint32_t reversed = 0;
  for (int i = 0; i < length; ++i)
    reversed |= ((code >> i) & 1) << (length - 1 - i);
  return reversed;
}

void StreamBitWriter::PutHuffman(uint32_t code, int length) {
  assert(length >= 0 && length <= 16);
  PutBits(ReverseBits(code, length), length);
}

// Moves the first 32 pending bits to bytes_.
void StreamBitWriter::MoveWord() {
  const uint8_t word[4] = {uint8_t(pending_), uint8_t(pending_ >> 8),
                           uint8_t(pending_ >> 16), uint8_t(pending_ >> 24)};
  bytes_.insert(bytes_.end(), word, word + 4);
  pending_ >>= 32;
  pendingBits_ -= 32;
}

void StreamBitWriter::MoveWholeBytes() {
  for (; pendingBits_ >= 8; pendingBits_ -= 8) {
    bytes_.push_back(uint8_t(pending_));
    pending_ >>= 8;
  }
}

void StreamBitWriter::AlignToByte() {
  // Rounding pendingBits_ up counts the unused high bits of pending_ as written; those bits are
  // already zero.
  pendingBits_ = (pendingBits_ + 7) / 8 * 8;
  MoveWholeBytes();
}

void StreamBitWriter::PutBytes(const uint8_t* data, size_t size) {
  assert(pendingBits_ % 8 == 0);
  MoveWholeBytes();
  if (size != 0) bytes_.insert(bytes_.end(), data, data + size);
}

std::vector<uint8_t> StreamBitWriter::bytes() const {
  std::vector<uint8_t> bytes = bytes_;
  uint64_t pending = pending_;
  // Works on a copy so the writer is unchanged. Example: 11 pending bits give two more bytes.
  for (int bits = pendingBits_; bits > 0; bits -= 8, pending >>= 8) {
    bytes.push_back(uint8_t(pending));
  }
  return bytes;
}

void StreamBitWriter::TakeWholeBytes(std::vector<uint8_t>* out) {
  MoveWholeBytes();
  takenBytes_ += bytes_.size();
  if (out->empty()) {
    out->swap(bytes_);  // the caller's buffer serves the next bytes
  } else {
    out->insert(out->end(), bytes_.begin(), bytes_.end());
  }
  bytes_.clear();
}

size_t StreamBitWriter::bitCount() const {
  return (takenBytes_ + bytes_.size()) * 8 + size_t(pendingBits_);
}
