// Builds compressed streams bit by bit for the decoder's tests: fields least
// significant bit first, Huffman codes most significant bit first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class BitWriter {
 public:
  void PutBits(uint32_t value, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) PutBit((value >> i) & 1);
  }
  void PutCode(uint32_t code, uint32_t length) {
    for (uint32_t i = length; i-- > 0;) PutBit((code >> i) & 1);
  }
  void AlignToByte() {
    while (used_ != 0) PutBit(0);
  }
  void PutByte(uint8_t b) { PutBits(b, 8); }
  // Fixed literal/length code of a symbol.
  void PutFixedSymbol(uint32_t s) {
    if (s < 144) PutCode(0x30 + s, 8);
    else if (s < 256) PutCode(0x190 + s - 144, 9);
    else if (s < 280) PutCode(s - 256, 7);
    else PutCode(0xC0 + s - 280, 8);
  }
  // Block header: type in bits 0-2, final flag in bit 3.
  void Header(uint32_t type, bool final) { PutBits(type | (final ? 8 : 0), 4); }
  void StoredBlock(const std::vector<uint8_t>& bytes, bool final) {
    Header(7, final);
    AlignToByte();
    PutBits(uint32_t(bytes.size()), 16);
    for (uint8_t b : bytes) PutByte(b);
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = bytes_;
    if (used_ != 0) out.push_back(current_);
    return out;
  }

 private:
  void PutBit(uint32_t bit) {
    current_ |= uint8_t(bit << used_);
    if (++used_ == 8) {
      bytes_.push_back(current_);
      current_ = 0;
      used_ = 0;
    }
  }
  std::vector<uint8_t> bytes_;
  uint8_t current_ = 0;
  uint32_t used_ = 0;
};

// A stream of stored blocks (60,000 bytes each at most) holding content.
inline std::vector<uint8_t> StoredBlocksStream(const std::vector<uint8_t>& content) {
  BitWriter w;
  std::size_t at = 0;
  do {
    std::size_t n = std::min<std::size_t>(60000, content.size() - at);
    w.StoredBlock(std::vector<uint8_t>(content.begin() + at, content.begin() + at + n),
                  at + n == content.size());
    at += n;
  } while (at < content.size());
  return w.Bytes();
}
