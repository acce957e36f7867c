#include <algorithm>

#include "streamenc/deflate_tables.h"
#include "streamenc/piece_encoder.h"
#include "streamenc/stream_writer.h"

StoredPieces::StoredPieces() { block_.reserve(MaxStoredLength); }

void StoredPieces::Feed(const uint8_t* data, size_t size,
                        std::vector<uint8_t>* out) {
  while (size > 0) {
    if (block_.size() == size_t(MaxStoredLength)) {
      PutBlock(block_.data(), block_.size(), false, out);
      block_.clear();
    }
    // Whole blocks straight from the piece, as long as a byte comes after.
    while (block_.empty() && size > size_t(MaxStoredLength)) {
      PutBlock(data, MaxStoredLength, false, out);
      data += MaxStoredLength;
      size -= MaxStoredLength;
    }
    size_t take = std::min(MaxStoredLength - block_.size(), size);
    block_.insert(block_.end(), data, data + take);
    data += take;
    size -= take;
  }
}

void StoredPieces::Finish(std::vector<uint8_t>* out) {
  PutBlock(block_.data(), block_.size(), true, out);
  block_.clear();
}

// In a stream of stored blocks only, every block starts on a byte boundary:
// its 4-bit header and the fill take one byte, then LEN, then the data.
void StoredPieces::PutBlock(const uint8_t* data, size_t size, bool final,
                            std::vector<uint8_t>* out) {
  const uint8_t head[3] = {uint8_t(StoredBlockType | (final ? 8 : 0)),
                           uint8_t(size & 0xFF), uint8_t(size >> 8)};
  out->insert(out->end(), head, head + 3);
  out->insert(out->end(), data, data + size);
  streamBytes_ += 3 + size;
}
