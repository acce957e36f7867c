// Encoders of the setup data's streams that take the input in pieces and
// hand the stream out as it is made. Whatever the input's size they hold a
// bounded amount of data, and however the input is split they make the same
// bytes as EncodeStream and StoredStream over the whole input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The stream of EncodeStream(all bytes, level), made piece by piece.
class PieceEncoder {
 public:
  explicit PieceEncoder(int level = 9);
  ~PieceEncoder();
  PieceEncoder(const PieceEncoder&) = delete;
  PieceEncoder& operator=(const PieceEncoder&) = delete;

  // Compresses size more bytes (size may be 0); appends to *out the stream
  // bytes that are final so far.
  void Feed(const uint8_t* data, size_t size, std::vector<uint8_t>* out);

  // Ends the stream and appends the rest (the last, partly filled byte
  // included). Called once, after which the encoder takes no more input.
  void Finish(std::vector<uint8_t>* out);

  // The bytes appended to out so far, in total.
  uint64_t streamBytes() const;

  // The bytes held between calls besides zlib's own state (a fixed size for
  // the level): input not yet given to zlib, zlib's output not yet written
  // again, the last parsed block and the stream's unfinished byte. Bounded
  // whatever the input's size.
  size_t heldBytes() const;

 private:
  struct State;

  void Compress(const uint8_t* data, size_t size, bool last,
                std::vector<uint8_t>* out);
  void MakeRoom(std::vector<uint8_t>* out);
  void RewriteBlocks(bool streamEnded, std::vector<uint8_t>* out);

  std::unique_ptr<State> state_;
};

// The stream of StoredStream(all bytes), made piece by piece.
class StoredPieces {
 public:
  StoredPieces();

  void Feed(const uint8_t* data, size_t size, std::vector<uint8_t>* out);
  void Finish(std::vector<uint8_t>* out);
  uint64_t streamBytes() const { return streamBytes_; }

 private:
  void PutBlock(const uint8_t* data, size_t size, bool final,
                std::vector<uint8_t>* out);

  // Data of the next block: a block is written once it is full and more
  // data follows, since only the last block is marked final.
  std::vector<uint8_t> block_;
  uint64_t streamBytes_ = 0;
};
