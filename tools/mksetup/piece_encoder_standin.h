// Stand-in for streamenc/piece_encoder.h until that lands: the same calls,
// but the data is held and encoded whole at Finish.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "streamenc/stream_encoder.h"

class PieceEncoder {
 public:
  explicit PieceEncoder(int level = 9) : level_(level) {}
  void Feed(const uint8_t* data, size_t size, std::vector<uint8_t>*) {
    held_.insert(held_.end(), data, data + size);
  }
  void Finish(std::vector<uint8_t>* out) {
    std::vector<uint8_t> stream = EncodeStream(held_.data(), held_.size(), level_);
    bytes_ = stream.size();
    out->insert(out->end(), stream.begin(), stream.end());
    held_ = {};
  }
  uint64_t streamBytes() const { return bytes_; }

 private:
  int level_;
  std::vector<uint8_t> held_;
  uint64_t bytes_ = 0;
};

class StoredPieces {
 public:
  void Feed(const uint8_t* data, size_t size, std::vector<uint8_t>*) {
    held_.insert(held_.end(), data, data + size);
  }
  void Finish(std::vector<uint8_t>* out) {
    std::vector<uint8_t> stream = StoredStream(held_.data(), held_.size());
    bytes_ = stream.size();
    out->insert(out->end(), stream.begin(), stream.end());
    held_ = {};
  }
  uint64_t streamBytes() const { return bytes_; }

 private:
  std::vector<uint8_t> held_;
  uint64_t bytes_ = 0;
};
