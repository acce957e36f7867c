#include "streamenc/bit_writer.h"

#include <cassert>

void StreamBitWriter::PutBits(uint32_t value, int count) {
  assert(count >= 0 && count <= 32);
  uint64_t bits = count == 32 ? value : value & ((uint64_t(1) << count) - 1);
  while (count > 0) {
    if (usedBits_ == 0) bytes_.push_back(0);
    int take = 8 - usedBits_;
    if (take > count) take = count;
    bytes_.back() |= uint8_t((bits & ((1u << take) - 1)) << usedBits_);
    bits >>= take;
    count -= take;
    usedBits_ = (usedBits_ + take) & 7;
  }
}

void StreamBitWriter::PutHuffman(uint32_t code, int length) {
  assert(length >= 0 && length <= 16);
  uint32_t reversed = 0;
  for (int i = 0; i < length; ++i)
    reversed |= ((code >> i) & 1) << (length - 1 - i);
  PutBits(reversed, length);
}

void StreamBitWriter::AlignToByte() { usedBits_ = 0; }

void StreamBitWriter::PutBytes(const uint8_t* data, size_t size) {
  assert(usedBits_ == 0);
  if (size != 0) bytes_.insert(bytes_.end(), data, data + size);
}

void StreamBitWriter::TakeWholeBytes(std::vector<uint8_t>* out) {
  size_t whole = bytes_.size() - (usedBits_ == 0 ? 0 : 1);
  out->insert(out->end(), bytes_.begin(), bytes_.begin() + whole);
  bytes_.erase(bytes_.begin(), bytes_.begin() + whole);
  takenBytes_ += whole;
}

size_t StreamBitWriter::bitCount() const {
  return (takenBytes_ + bytes_.size()) * 8 -
         (usedBits_ == 0 ? 0 : 8 - usedBits_);
}
