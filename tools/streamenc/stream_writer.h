// Hand-building streams of the setup data's compressed format: deflate with a
// 4-bit block header (type 5 fixed, 6 dynamic, 7 stored in bits 0-2, the
// final flag in bit 3), stored blocks with LEN but no NLEN, and the
// code-length code lengths in the order 18, 17, 16, 0, 1, ..., 15.
//
// The writer checks only what it needs to put bits down (code lengths of at
// most 15, symbols that have a code, field ranges), so tests can also build
// streams that a decoder must refuse: HLIT or HDIST of 30 and 31, invalid
// symbols, over-subscribed or incomplete codes, repeats past the end, ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "streamenc/bit_writer.h"

constexpr int FixedBlockType = 5;
constexpr int DynamicBlockType = 6;
constexpr int StoredBlockType = 7;

// One item of a Huffman block's data.
struct Symbol {
  enum Kind : uint8_t {
    Literal,      // value: the byte
    Match,        // value: length 3-258; distance: 1-32768
    End,          // the end-of-block code (symbol 256)
    RawLitLen,    // value: any literal/length symbol 0-287, no extra bits
    RawDistance,  // value: any distance code 0-31, no extra bits
  };
  Kind kind;
  uint16_t value;
  uint32_t distance;  // Match only

  bool operator==(const Symbol& other) const {
    return kind == other.kind && value == other.value &&
           distance == other.distance;
  }
  bool operator!=(const Symbol& other) const { return !(*this == other); }
};

Symbol LiteralSymbol(uint8_t byte);
Symbol MatchSymbol(int length, int distance);
Symbol EndSymbol();
Symbol RawLitLenSymbol(int symbol);
Symbol RawDistanceSymbol(int code);

// The literals of size bytes followed by the end of block.
std::vector<Symbol> LiteralSymbols(const uint8_t* data, size_t size);

// One item of the code-length sequence of a dynamic block: a code length
// 0-15, or a repeat (16: previous length 3-6 times, 17: 3-10 zeros, 18: 11-138
// zeros) with the value of its extra bits (repeat count minus 3, 3 or 11).
struct CodeLengthSymbol {
  uint8_t symbol;
  uint8_t extra;

  bool operator==(const CodeLengthSymbol& other) const {
    return symbol == other.symbol && extra == other.extra;
  }
};

// Run-length codes a sequence of code lengths with 16, 17 and 18 as zlib
// does: a run of a non-zero length is sent once and then repeated with 16; a
// run of zeros uses 18 and 17; runs too short for a repeat are sent as they
// are. The whole sequence is coded as one, so repeats may cross from the
// literal/length lengths into the distance lengths.
std::vector<CodeLengthSymbol> RunLengthCodeLengths(
    const std::vector<uint8_t>& lengths);

// The 19 code lengths (indexed by symbol 0-18, at most 7 bits) of a
// code-length code for the items.
std::vector<uint8_t> CodeLengthCodeLengths(
    const std::vector<CodeLengthSymbol>& items);

// The fixed-code lengths, for StreamWriter::Symbols: 288 literal/length and
// 32 distance lengths.
std::vector<uint8_t> FixedLitLenCodeLengths();
std::vector<uint8_t> FixedDistCodeLengths();

class StreamWriter {
 public:
  // Raw bits: a field of count bits, least significant bit first.
  void PutBits(uint32_t value, int count) { bits_.PutBits(value, count); }
  // Raw bits: a Huffman code, most significant bit first.
  void PutHuffman(uint32_t code, int length) { bits_.PutHuffman(code, length); }
  // Zero bits up to the next byte boundary.
  void AlignToByte() { bits_.AlignToByte(); }

  // The 4-bit block header: type (0-7, also invalid ones) in bits 0-2, final
  // in bit 3.
  void BlockHeader(int type, bool final);

  // A whole stored block of at most 65535 bytes: header, fill to the byte
  // boundary, LEN (16 bits), the bytes.
  void StoredBlock(const uint8_t* data, size_t size, bool final);
  void StoredBlock(const std::vector<uint8_t>& bytes, bool final);

  // A whole fixed block: header, then the symbols in the fixed codes. The
  // symbols are written as given; a well-formed block ends with EndSymbol().
  void FixedBlock(const std::vector<Symbol>& symbols, bool final);

  // A whole dynamic block: header, the code lengths (run-length coded by
  // RunLengthCodeLengths with a code from CodeLengthCodeLengths), then the
  // symbols in the codes of these lengths. 257-288 literal/length and 1-32
  // distance lengths, each 0-15. The symbols are written as given; a
  // well-formed block ends with EndSymbol().
  void DynamicBlock(const std::vector<uint8_t>& litlenLengths,
                    const std::vector<uint8_t>& distLengths,
                    const std::vector<Symbol>& symbols, bool final);

  // The header fields of a dynamic block after its block header: HLIT, HDIST,
  // HCLEN, the code-length code lengths (codeLengthLengths indexed by symbol
  // 0-18) in the stream order without trailing zeros (at least 4), then the
  // items in that code. Nothing checks that the items make litlenCount +
  // distCount lengths.
  void DynamicHeader(int litlenCount, int distCount,
                     const std::vector<uint8_t>& codeLengthLengths,
                     const std::vector<CodeLengthSymbol>& items);

  // The symbols of a Huffman block in the codes of the given lengths; every
  // symbol written must have a code.
  void Symbols(const std::vector<Symbol>& symbols,
               const std::vector<uint8_t>& litlenLengths,
               const std::vector<uint8_t>& distLengths);

  std::vector<uint8_t> bytes() const { return bits_.bytes(); }
  void TakeWholeBytes(std::vector<uint8_t>* out) { bits_.TakeWholeBytes(out); }
  size_t bitCount() const { return bits_.bitCount(); }
  size_t capacity() const { return bits_.capacity(); }

 private:
  StreamBitWriter bits_;
};
