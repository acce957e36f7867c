/*
 * Builds blocks of the setup data's deflate variant and writes them through a StreamBitWriter.
 * Free functions make the Symbol and CodeLengthSymbol items and the code-length tables; each
 * StreamWriter block method puts the 4-bit header first, then either a byte-aligned stored body
 * or, for Huffman blocks, the dynamic header (dynamic only) followed by Symbols, which turns the
 * items into codes from canonical code lengths. Checks cover only what writing needs, so tests can
 * still build streams a decoder must refuse.
 */
#include "streamenc/stream_writer.h"

#include "streamenc/deflate_tables.h"
#include "streamenc/huffman_code.h"
#include "streamenc/require.h"

Symbol LiteralSymbol(uint8_t byte) { return {Symbol::Literal, byte, 0}; }

Symbol MatchSymbol(int length, int distance) {
  STREAMENC_REQUIRE(length >= MinMatchLength && length <= MaxMatchLength,
                    "match length out of range");
  STREAMENC_REQUIRE(distance >= 1 && distance <= MaxDistance,
                    "match distance out of range");
  return {Symbol::Match, uint16_t(length), uint32_t(distance)};
}

Symbol EndSymbol() { return {Symbol::End, EndOfBlockSymbol, 0}; }

// Accepts every index below MaxLitLenCodes, so symbols a decoder refuses can still be written.
Symbol RawLitLenSymbol(int symbol) {
  STREAMENC_REQUIRE(symbol >= 0 && symbol < MaxLitLenCodes,
                    "literal/length symbol out of range");
  return {Symbol::RawLitLen, uint16_t(symbol), 0};
}

Symbol RawDistanceSymbol(int code) {
  STREAMENC_REQUIRE(code >= 0 && code < MaxDistanceCodes,
                    "distance code out of range");
  return {Symbol::RawDistance, uint16_t(code), 0};
}

std::vector<Symbol> LiteralSymbols(const uint8_t* data, size_t size) {
  std::vector<Symbol> symbols;
  // One more than size for the end-of-block symbol pushed after the loop.
  symbols.reserve(size + 1);
  for (size_t i = 0; i < size; ++i) symbols.push_back(LiteralSymbol(data[i]));
  symbols.push_back(EndSymbol());
  return symbols;
}

std::vector<CodeLengthSymbol> RunLengthCodeLengths(
    const std::vector<uint8_t>& lengths) {
  std::vector<CodeLengthSymbol> items;
  size_t i = 0;
  while (i < lengths.size()) {
    uint8_t length = lengths[i];
    size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == length) ++run;
    i += run;
    if (length == 0) {
      while (run >= 11) {
        size_t n = run < 138 ? run : 138;
        items.push_back({18, uint8_t(n - 11)});
        run -= n;
      }
      if (run >= 3) {
        items.push_back({17, uint8_t(run - 3)});
        run = 0;
      }
    } else {
      // 16 repeats the previous length, so the first length of the run goes out plainly. A run of
      // 8 fives gives 5, then 16 with extra 3 (6 more), and the last five plainly.
      items.push_back({length, 0});
      --run;
      while (run >= 3) {
        size_t n = run < 6 ? run : 6;
        items.push_back({16, uint8_t(n - 3)});
        run -= n;
      }
    }
    // Leftovers under 3, too short for any repeat.
    for (; run > 0; --run) items.push_back({length, 0});
  }
  return items;
}

std::vector<uint8_t> CodeLengthCodeLengths(
    const std::vector<CodeLengthSymbol>& items) {
  std::vector<uint32_t> frequencies(CodeLengthCodeCount, 0);
  for (const CodeLengthSymbol& item : items) ++frequencies[item.symbol];
  // Limited to 7 bits because each of these lengths is sent in a 3-bit field.
  return HuffmanLengths(frequencies, MaxCodeLengthBits);
}

std::vector<uint8_t> FixedLitLenCodeLengths() {
  std::vector<uint8_t> lengths(MaxLitLenCodes);
  FillFixedLitLenLengths(lengths.data());
  return lengths;
}

std::vector<uint8_t> FixedDistCodeLengths() {
  std::vector<uint8_t> lengths(MaxDistanceCodes);
  FillFixedDistanceLengths(lengths.data());
  return lengths;
}

void StreamWriter::BlockHeader(int type, bool final) {
  STREAMENC_REQUIRE(type >= 0 && type <= 7, "block type out of range");
  // A final dynamic block writes 6 | 8 = 14, least significant bit first.
  bits_.PutBits(uint32_t(type) | (final ? 8u : 0u), 4);
}

void StreamWriter::StoredBlock(const uint8_t* data, size_t size, bool final) {
  // LEN has 16 bits and there is no NLEN after it.
  STREAMENC_REQUIRE(size <= MaxStoredLength, "stored block too long");
  BlockHeader(StoredBlockType, final);
  bits_.AlignToByte();
  bits_.PutBits(uint32_t(size), 16);
  bits_.PutBytes(data, size);
}

void StreamWriter::StoredBlock(const std::vector<uint8_t>& bytes, bool final) {
  StoredBlock(bytes.data(), bytes.size(), final);
}

void StreamWriter::FixedBlock(const std::vector<Symbol>& symbols, bool final) {
  BlockHeader(FixedBlockType, final);
  Symbols(symbols, FixedLitLenCodeLengths(), FixedDistCodeLengths());
}

void StreamWriter::DynamicBlock(const std::vector<uint8_t>& litlenLengths,
                                const std::vector<uint8_t>& distLengths,
                                const std::vector<Symbol>& symbols,
                                bool final) {
  // The two tables are joined only for run-length coding; the HLIT and HDIST counts still come
  // from each vector's own size.
  std::vector<uint8_t> all = litlenLengths;
  all.insert(all.end(), distLengths.begin(), distLengths.end());
  std::vector<CodeLengthSymbol> items = RunLengthCodeLengths(all);
  BlockHeader(DynamicBlockType, final);
  DynamicHeader(int(litlenLengths.size()), int(distLengths.size()),
                CodeLengthCodeLengths(items), items);
  Symbols(symbols, litlenLengths, distLengths);
}

void StreamWriter::DynamicHeader(int litlenCount, int distCount,
                                 const std::vector<uint8_t>& codeLengthLengths,
                                 const std::vector<CodeLengthSymbol>& items) {
  STREAMENC_REQUIRE(litlenCount >= 257 && litlenCount <= MaxLitLenCodes,
                    "literal/length code count out of range");
  STREAMENC_REQUIRE(distCount >= 1 && distCount <= MaxDistanceCodes,
                    "distance code count out of range");
  STREAMENC_REQUIRE(codeLengthLengths.size() == CodeLengthCodeCount,
                    "code-length code needs 19 lengths");
  int sent = CodeLengthCodeCount;
  // Trailing zeros in stream order are dropped, down to the 4 that HCLEN's minimum requires. If
  // only symbols 18, 0 and 5 have lengths, 5 sits at position 8 of the order, so sent is 9 and
  // HCLEN is 5.
  while (sent > 4 && codeLengthLengths[StreamCodeLengthOrder[sent - 1]] == 0) {
    --sent;
  }
  // HLIT, HDIST and HCLEN are sent as offsets from their minimums 257, 1 and 4.
  bits_.PutBits(uint32_t(litlenCount - 257), 5);
  bits_.PutBits(uint32_t(distCount - 1), 5);
  bits_.PutBits(uint32_t(sent - 4), 4);
  for (int i = 0; i < sent; ++i) {
    uint8_t length = codeLengthLengths[StreamCodeLengthOrder[i]];
    STREAMENC_REQUIRE(length <= MaxCodeLengthBits,
                      "code-length code length above 7");
    bits_.PutBits(length, 3);
  }
  // Not bit-reversed: these codes go through PutHuffman, which writes most significant bit first,
  // unlike the symbol codes of WritableCodes.
  std::vector<uint16_t> codes =
      CanonicalCodes(codeLengthLengths.data(), codeLengthLengths.size());
  // Extra bits of the repeat symbols 16, 17 and 18, in that order.
  static const int extraBits[3] = {2, 3, 7};
  for (const CodeLengthSymbol& item : items) {
    STREAMENC_REQUIRE(item.symbol < CodeLengthCodeCount,
                      "code-length symbol out of range");
    STREAMENC_REQUIRE(codeLengthLengths[item.symbol] != 0,
                      "code-length symbol without a code");
    bits_.PutHuffman(codes[item.symbol], codeLengthLengths[item.symbol]);
    if (item.symbol >= 16) {
      int extra = extraBits[item.symbol - 16];
      STREAMENC_REQUIRE(item.extra < (1 << extra), "repeat count too large");
      bits_.PutBits(item.extra, extra);
    }
  }
}

namespace {

// The codes of a code with the given lengths, bit-reversed for PutBits.
std::vector<uint16_t> WritableCodes(const std::vector<uint8_t>& lengths) {
  // Lengths above 15 are refused before CanonicalCodes sees them.
  for (uint8_t length : lengths) {
    STREAMENC_REQUIRE(length <= MaxCodeBits, "code length above 15");
  }
  std::vector<uint16_t> codes = CanonicalCodes(lengths.data(), lengths.size());
  for (size_t s = 0; s < codes.size(); ++s) {
    // PutBits writes least significant bit first, so the code 110 of length 3 is stored as 011 to
    // come out as 1, 1, 0.
    codes[s] = uint16_t(ReverseBits(codes[s], lengths[s]));
  }
  return codes;
}

// Puts the code of symbol from a code with the given lengths and
// bit-reversed codes.
inline void PutCode(StreamBitWriter& bits, const std::vector<uint8_t>& lengths,
                    const std::vector<uint16_t>& codes, int symbol) {
  // Refuses both symbols past the table and symbols of length 0, which have no code.
  STREAMENC_REQUIRE(size_t(symbol) < lengths.size() && lengths[symbol] != 0,
                    "symbol without a code");
  bits.PutBits(codes[symbol], lengths[symbol]);
}

}  // namespace

void StreamWriter::Symbols(const std::vector<Symbol>& symbols,
                           const std::vector<uint8_t>& litlenLengths,
                           const std::vector<uint8_t>& distLengths) {
  std::vector<uint16_t> litlenCodes = WritableCodes(litlenLengths);
  std::vector<uint16_t> distCodes = WritableCodes(distLengths);
  for (const Symbol& symbol : symbols) {
    switch (symbol.kind) {
      case Symbol::Literal:
      case Symbol::End:
      // Literals, the end code and raw symbols share one table; raw ones write no extra bits even
      // at length symbols.
      case Symbol::RawLitLen:
        PutCode(bits_, litlenLengths, litlenCodes, symbol.value);
        break;
      case Symbol::RawDistance:
        PutCode(bits_, distLengths, distCodes, symbol.value);
        break;
      case Symbol::Match: {
        // Per RFC 1951, length 12 falls in symbol 266 (base 11, one extra bit), so its code is
        // followed by the bit 1; distance 5 takes code 4 (base 5, one extra bit) and the bit 0.
        int index = LengthIndex(symbol.value);
        PutCode(bits_, litlenLengths, litlenCodes, FirstLengthSymbol + index);
        bits_.PutBits(symbol.value - DeflateLengthBase[index],
                      DeflateLengthExtra[index]);
        int code = DistanceCode(int(symbol.distance));
        PutCode(bits_, distLengths, distCodes, code);
        bits_.PutBits(symbol.distance - DeflateDistanceBase[code],
                      DeflateDistanceExtra[code]);
        break;
      }
    }
  }
}
