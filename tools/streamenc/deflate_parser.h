// Reads a raw RFC 1951 deflate stream (zlib's output with windowBits -15)
// block by block and keeps what is needed to write each block again in
// another bit layout: the stored bytes, or the symbols and, for a dynamic
// block, the code lengths and their run-length coding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "streamenc/stream_writer.h"

// RFC 1951 block types (BTYPE).
constexpr int DeflateStored = 0;
constexpr int DeflateFixed = 1;
constexpr int DeflateDynamic = 2;

struct DeflateBlock {
  int type = DeflateStored;
  bool final = false;
  std::vector<uint8_t> stored;  // stored: the bytes
  std::vector<Symbol> symbols;  // fixed, dynamic: ends with EndSymbol()
  // Dynamic only.
  std::vector<uint8_t> litlenLengths;      // HLIT + 257 entries
  std::vector<uint8_t> distLengths;        // HDIST + 1 entries
  std::vector<uint8_t> codeLengthLengths;  // 19 entries, by symbol
  std::vector<CodeLengthSymbol> codeLengthSymbols;
};

// What DeflateParser::TryNextBlock found.
enum class DeflateParse {
  Block,     // a whole block, now in *block
  NeedMore,  // the data ends inside the block; nothing was consumed
  Malformed  // the block breaks a rule of RFC 1951 (see NextBlock)
};

class DeflateParser {
 public:
  // Parses the size bytes at data, which must outlive the parser.
  DeflateParser(const uint8_t* data, size_t size);

  // A parser without data yet; SetView gives it the stream as it arrives.
  DeflateParser() = default;

  // Shows the parser the size bytes at data, which hold the stream's bytes
  // from byte offset firstByte on; they must include the byte at
  // nextByte() and everything after it that is known so far.
  void SetView(const uint8_t* data, size_t size, uint64_t firstByte);

  // Reads the next block into block if the view holds all of it. On
  // NeedMore the parser stays where it was, to try again with a longer view.
  // Called only while !done().
  DeflateParse TryNextBlock(DeflateBlock* block);

  // Reads the next block into block. Returns false when the stream is
  // malformed: a bad block type, a stored length whose complement does not
  // match, a bad code, a repeat past the end of the code lengths, a length
  // symbol 286/287 or a distance code 30/31, a distance beyond the output so
  // far, or the end of the data inside a block. Called only while !done().
  bool NextBlock(DeflateBlock* block);

  // True once the block with the final flag has been read.
  bool done() const { return done_; }

  // The bytes of the stream up to and including the one that holds the last
  // bit read.
  uint64_t bytesUsed() const { return (bitPos_ + 7) / 8; }

  // The stream offset of the byte that holds the next bit to read: bytes
  // before it are no longer needed.
  uint64_t nextByte() const { return bitPos_ / 8; }

 private:
  struct Code;  // decoding table of one prefix code

  bool Peek(uint32_t* bits) const;
  uint32_t Bits(int count);
  int Decode(const Code& code);
  bool BuildCode(Code* code, const uint8_t* lengths, int count);
  bool StoredBlock(DeflateBlock* block);
  bool DynamicLengths(DeflateBlock* block);
  bool HuffmanData(DeflateBlock* block, const Code& litlen, const Code& dist);

  const uint8_t* data_ = nullptr;  // the stream from byte firstByte_ on
  size_t size_ = 0;
  uint64_t firstByte_ = 0;
  uint64_t bitPos_ = 0;  // in the whole stream
  bool error_ = false;  // a read ran past the end of the data
  bool done_ = false;
  uint64_t produced_ = 0;  // output bytes so far, to check distances
};
