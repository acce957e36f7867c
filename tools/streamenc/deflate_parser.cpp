#include "streamenc/deflate_parser.h"

#include <cstring>

#include "streamenc/bit_writer.h"
#include "streamenc/deflate_tables.h"

namespace {

// Codes of up to FastBits bits are decoded by one lookup of the next
// FastBits bits; longer ones bit by bit.
constexpr int FastBits = 9;

}  // namespace

// A prefix code in the form puff.c decodes it: the number of codes of each
// length and the symbols ordered by code; and for the short codes a table
// by the next FastBits bits of the stream, each entry (symbol << 4) |
// length, 0 where the bits start no code of up to FastBits bits.
struct DeflateParser::Code {
  uint16_t count[MaxCodeBits + 1];
  uint16_t symbol[MaxLitLenCodes];
  uint16_t fast[1 << FastBits];
};

DeflateParser::DeflateParser(const uint8_t* data, size_t size)
    : data_(data), size_(size) {}

void DeflateParser::SetView(const uint8_t* data, size_t size,
                            uint64_t firstByte) {
  data_ = data;
  size_ = size;
  firstByte_ = firstByte;
}

// The next 32 bits of the view from the byte of bitPos_ on, if the view
// holds them.
bool DeflateParser::Peek(uint32_t* bits) const {
  uint64_t at = bitPos_ / 8 - firstByte_;
  if (at + 4 > size_) return false;
  uint8_t b[4];
  std::memcpy(b, data_ + at, 4);
  *bits = (uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
           uint32_t(b[3]) << 24) >>
          (bitPos_ % 8);
  return true;
}

// Reads count bits (0 to 16), least significant first. Past the end of the
// data it sets error_ and gives zero bits.
uint32_t DeflateParser::Bits(int count) {
  uint32_t peeked;
  if (Peek(&peeked)) {  // 32 - 7 bits at least
    bitPos_ += uint64_t(count);
    return peeked & ((uint32_t(1) << count) - 1);
  }
  uint32_t value = 0;
  for (int i = 0; i < count; ++i, ++bitPos_) {
    uint64_t at = bitPos_ / 8 - firstByte_;
    if (at >= size_) {
      error_ = true;
      return 0;
    }
    value |= uint32_t((data_[at] >> (bitPos_ % 8)) & 1) << i;
  }
  return value;
}

// Decodes one symbol, the code's first bit being its most significant.
// Returns -1 for a bit pattern that is no code, or past the end of the data.
int DeflateParser::Decode(const Code& code) {
  uint32_t peeked;
  if (Peek(&peeked)) {
    uint16_t entry = code.fast[peeked & ((1u << FastBits) - 1)];
    if (entry != 0) {
      bitPos_ += entry & 15;
      return entry >> 4;
    }
  }
  int value = 0;  // bits read so far
  int first = 0;  // first code of the current length
  int index = 0;  // index of that code's symbol
  for (int length = 1; length <= MaxCodeBits; ++length) {
    value |= int(Bits(1));
    if (error_) return -1;
    int count = code.count[length];
    if (value - count < first) return code.symbol[index + (value - first)];
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return -1;
}

// Builds code from count lengths. Returns false for an over-subscribed code;
// incomplete codes are kept, their missing patterns decode to -1.
bool DeflateParser::BuildCode(Code* code, const uint8_t* lengths, int count) {
  for (int length = 0; length <= MaxCodeBits; ++length) code->count[length] = 0;
  for (int s = 0; s < count; ++s) ++code->count[lengths[s]];
  int left = 1;
  for (int length = 1; length <= MaxCodeBits; ++length) {
    left = (left << 1) - code->count[length];
    if (left < 0) return false;
  }
  uint16_t offset[MaxCodeBits + 2];
  offset[1] = 0;
  for (int length = 1; length < MaxCodeBits; ++length) {
    offset[length + 1] = uint16_t(offset[length] + code->count[length]);
  }
  for (int s = 0; s < count; ++s) {
    if (lengths[s] != 0) code->symbol[offset[lengths[s]]++] = uint16_t(s);
  }
  code->count[0] = 0;
  // The fast table: each short code, bit-reversed as it comes in the
  // stream, at every index whose low bits it is.
  std::memset(code->fast, 0, sizeof code->fast);
  int index = 0;
  uint32_t next = 0;  // canonical code of the next symbol
  for (int length = 1; length <= FastBits; ++length) {
    for (int i = 0; i < code->count[length]; ++i, ++index, ++next) {
      uint16_t entry = uint16_t(code->symbol[index] << 4 | length);
      for (uint32_t at = ReverseBits(next, length); at < (1u << FastBits);
           at += 1u << length) {
        code->fast[at] = entry;
      }
    }
    next <<= 1;
  }
  return true;
}

bool DeflateParser::NextBlock(DeflateBlock* block) {
  return !done_ && TryNextBlock(block) == DeflateParse::Block;
}

DeflateParse DeflateParser::TryNextBlock(DeflateBlock* block) {
  uint64_t startBit = bitPos_;
  uint64_t startProduced = produced_;
  error_ = false;
  block->final = Bits(1) != 0;
  block->type = int(Bits(2));
  block->stored.clear();
  block->symbols.clear();
  block->litlenLengths.clear();
  block->distLengths.clear();
  block->codeLengthLengths.clear();
  block->codeLengthSymbols.clear();
  bool ok = false;
  if (error_) {
    // the header itself is cut off
  } else if (block->type == DeflateStored) {
    ok = StoredBlock(block);
  } else if (block->type == DeflateFixed) {
    Code litlen, dist;
    uint8_t lengths[MaxLitLenCodes];
    FillFixedLitLenLengths(lengths);
    BuildCode(&litlen, lengths, MaxLitLenCodes);
    FillFixedDistanceLengths(lengths);
    BuildCode(&dist, lengths, MaxDistanceCodes);
    ok = HuffmanData(block, litlen, dist);
  } else if (block->type == DeflateDynamic) {
    ok = DynamicLengths(block);
    if (ok) {
      Code litlen, dist;
      ok = BuildCode(&litlen, block->litlenLengths.data(),
                     int(block->litlenLengths.size())) &&
           BuildCode(&dist, block->distLengths.data(),
                     int(block->distLengths.size())) &&
           HuffmanData(block, litlen, dist);
    }
  }
  if (error_) {
    bitPos_ = startBit;
    produced_ = startProduced;
    return DeflateParse::NeedMore;
  }
  if (!ok) return DeflateParse::Malformed;
  done_ = block->final;
  return DeflateParse::Block;
}

// The body of a stored block: fill to the byte boundary, LEN, NLEN, bytes.
bool DeflateParser::StoredBlock(DeflateBlock* block) {
  bitPos_ = (bitPos_ + 7) / 8 * 8;
  uint32_t length = Bits(16);
  uint32_t complement = Bits(16);
  if (error_ || (length ^ 0xFFFF) != complement) return false;
  size_t at = size_t(bitPos_ / 8 - firstByte_);
  if (size_ - at < length) {
    error_ = true;
    return false;
  }
  block->stored.assign(data_ + at, data_ + at + length);
  bitPos_ += size_t(length) * 8;
  produced_ += length;
  return true;
}

// The header of a dynamic block after BTYPE: the counts, the code-length code
// and the code lengths of the two codes.
bool DeflateParser::DynamicLengths(DeflateBlock* block) {
  int litlenCount = int(Bits(5)) + 257;
  int distCount = int(Bits(5)) + 1;
  int sent = int(Bits(4)) + 4;
  // Counts up to 288 and 32 are kept: whether a block with that many codes
  // can be carried over is for the caller to decide.
  block->codeLengthLengths.assign(CodeLengthCodeCount, 0);
  for (int i = 0; i < sent; ++i) {
    block->codeLengthLengths[DeflateCodeLengthOrder[i]] = uint8_t(Bits(3));
  }
  Code code;
  if (error_ ||
      !BuildCode(&code, block->codeLengthLengths.data(), CodeLengthCodeCount)) {
    return false;
  }
  int total = litlenCount + distCount;
  std::vector<uint8_t> lengths;
  lengths.reserve(total);
  while (int(lengths.size()) < total) {
    int symbol = Decode(code);
    if (symbol < 0) return false;
    if (symbol < 16) {
      lengths.push_back(uint8_t(symbol));
      block->codeLengthSymbols.push_back({uint8_t(symbol), 0});
      continue;
    }
    uint8_t repeated = 0;
    uint32_t extra;
    int times;
    if (symbol == 16) {
      if (lengths.empty()) return false;  // RFC 1951: nothing to repeat
      repeated = lengths.back();
      extra = Bits(2);
      times = 3 + int(extra);
    } else if (symbol == 17) {
      extra = Bits(3);
      times = 3 + int(extra);
    } else {
      extra = Bits(7);
      times = 11 + int(extra);
    }
    if (error_ || int(lengths.size()) + times > total) return false;
    lengths.insert(lengths.end(), size_t(times), repeated);
    block->codeLengthSymbols.push_back({uint8_t(symbol), uint8_t(extra)});
  }
  block->litlenLengths.assign(lengths.begin(), lengths.begin() + litlenCount);
  block->distLengths.assign(lengths.begin() + litlenCount, lengths.end());
  return block->litlenLengths[EndOfBlockSymbol] != 0;
}

// The symbols of a fixed or dynamic block, up to and with the end of block.
bool DeflateParser::HuffmanData(DeflateBlock* block, const Code& litlen,
                                const Code& dist) {
  for (;;) {
    int symbol = Decode(litlen);
    if (symbol < 0) return false;
    if (symbol < 256) {
      block->symbols.push_back(LiteralSymbol(uint8_t(symbol)));
      ++produced_;
      continue;
    }
    if (symbol == EndOfBlockSymbol) {
      block->symbols.push_back(EndSymbol());
      return true;
    }
    int index = symbol - FirstLengthSymbol;
    if (index >= LengthSymbolCount) return false;
    int length =
        DeflateLengthBase[index] + int(Bits(DeflateLengthExtra[index]));
    int code = Decode(dist);
    if (code < 0 || code >= DistanceCodeCount) return false;
    int distance =
        DeflateDistanceBase[code] + int(Bits(DeflateDistanceExtra[code]));
    // 258 has symbol 285; symbol 284 reaches only 257 (RFC 1951 3.2.5).
    bool wrong258 = length == MaxMatchLength && index != LengthSymbolCount - 1;
    if (error_ || wrong258 || uint64_t(distance) > produced_) {
      return false;
    }
    block->symbols.push_back(MatchSymbol(length, distance));
    produced_ += uint64_t(length);
  }
}
