// Little-endian, byte-packed output as the setup data stores it, and a
// bounds-checked view for reading the untrusted inputs (.res files, PE files,
// pictures): every read past the end fails instead of reading it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void PutU8(Bytes& out, uint8_t v) { out.push_back(v); }

inline void PutU16(Bytes& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

inline void PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

inline void PutBytes(Bytes& out, const Bytes& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The text's bytes and a terminating NUL.
inline void PutText(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

inline void SetU16(Bytes& out, std::size_t at, uint16_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}

inline void SetU32(Bytes& out, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

class ByteView {
 public:
  ByteView(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit ByteView(const Bytes& bytes) : data_(bytes.data()), size_(bytes.size()) {}

  std::size_t size() const { return size_; }
  const uint8_t* data() const { return data_; }

  // True when count bytes from at lie inside the view (no overflow).
  bool Has(std::size_t at, std::size_t count) const {
    return at <= size_ && count <= size_ - at;
  }
  bool U16(std::size_t at, uint16_t* v) const {
    if (!Has(at, 2)) return false;
    *v = uint16_t(data_[at] | data_[at + 1] << 8);
    return true;
  }
  bool U32(std::size_t at, uint32_t* v) const {
    if (!Has(at, 4)) return false;
    *v = uint32_t(data_[at]) | uint32_t(data_[at + 1]) << 8 |
         uint32_t(data_[at + 2]) << 16 | uint32_t(data_[at + 3]) << 24;
    return true;
  }
  // The part from at, count bytes long; empty when it does not fit.
  ByteView Sub(std::size_t at, std::size_t count) const {
    if (!Has(at, count)) return ByteView(nullptr, 0);
    return ByteView(data_ + at, count);
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
};

// Rounds up to a multiple of four.
inline std::size_t AlignFour(std::size_t n) { return (n + 3) & ~std::size_t(3); }
