// Tests of the stream encoder. Its output is checked with a small, slow
// reference decoder of the stream format written here, independently of the
// encoder's own tables, and zlib's part with zlib's inflate.
#include "streamenc/stream_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "sample_bytes.h"
#include "streamenc/bit_writer.h"
#include "streamenc/deflate_parser.h"
#include "streamenc/huffman_code.h"
#include "streamenc/stream_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------
// Reference decoder, puff.c style: one bit at a time, no tables.

struct RefBlock {
  // The block type is read as a 3-bit field, so any value 0 to 7 can reach Run; only 5, 6 and 7
  // are decoded, and every other value fails with "bad block type".
  int type = 0;  // 5 fixed, 6 dynamic, 7 stored
  bool final = false;
  // Filled only by Huffman, so stored blocks keep an empty list; ExpectFaithful skips the symbol
  // comparison for them.
  std::vector<Symbol> symbols;       // Huffman blocks, with the end of block
  Bytes litlenLengths, distLengths;  // dynamic blocks
};

struct RefDecoded {
  // Fail keeps only the first message, so this names the first fault met even when later checks
  // also fail.
  std::string error;  // empty when the stream is valid
  Bytes out;
  std::vector<RefBlock> blocks;
};

// Indexed by literal/length symbol minus 257. Symbol 285 is length 258 with no extra bits, so
// symbol 284 with 5 extra bits can reach 258 as well.
const uint16_t RefLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                    15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                    67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t RefLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Indexed by distance code 0 to 29. The base plus the largest extra value of code 29 gives 32768,
// the farthest distance.
const uint16_t RefDistBase[30] = {
    1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t RefDistExtra[30] = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                  4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                  9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which this format sends the code-length code lengths. It differs from RFC 1951's
// order, so a short HCLEN drops the high lengths 14 and 15 from the end, not the rare repeat
// symbols.
const int RefCodeLengthOrder[19] = {18, 17, 16, 0,  1,  2,  3,  4,  5, 6,
                                    7,  8,  9,  10, 11, 12, 13, 14, 15};

// count[l] is the number of symbols with code length l. symbol lists the used symbols by length,
// then by value, which is the order canonical codes are given in. Build sets count[0] to -1 to
// mark a code that cannot be used.
struct RefCode {
  int count[16] = {};
  std::vector<int> symbol;
};

class RefDecoder {
 public:
  explicit RefDecoder(const Bytes& in) : in_(in) {}

  // Decodes blocks until a final one or the first error. A block is pushed even when it failed, so
  // blocks can hold a partial last block.
  RefDecoded Run() {
    RefDecoded result;
    bool final = false;
    while (!final && result.error.empty()) {
      RefBlock block;
      block.type = int(Bits(3));
      // Type comes before the final flag here, the reverse of RFC 1951's BFINAL then BTYPE.
      block.final = final = Bits(1) != 0;
      if (block.type == 7) {
        Stored(result);
      } else if (block.type == 5) {
        std::vector<int> lengths(288);
        for (int s = 0; s < 288; ++s) {
          lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        }
        Huffman(Build(lengths), Build(std::vector<int>(32, 5)), block, result);
      } else if (block.type == 6) {
        Dynamic(block, result);
      } else {
        Fail(result, "bad block type");
      }
      // failed_ is sticky and set by Bits at the input's end. It is turned into an error only once
      // per block, after the block's own checks had their chance to name a more specific fault.
      if (failed_) Fail(result, "input ends inside the stream");
      result.blocks.push_back(block);
    }
    if (result.error.empty()) {
      // The stream must end in the last byte. For example, 19 bits used gives (19 + 7) / 8 = 3, so
      // a 4-byte input fails. The remaining bits of that last byte must then be zero.
      if ((pos_ + 7) / 8 != in_.size()) Fail(result, "bytes after the end");
      while (pos_ % 8 != 0) {
        if (Bits(1) != 0) Fail(result, "fill bits not zero");
      }
    }
    return result;
  }

 private:
  static void Fail(RefDecoded& result, const char* what) {
    if (result.error.empty()) result.error = what;
  }

  // Reads n bits least significant first from bit position pos_. At the input's end it returns 0,
  // without the bits already gathered, and sets failed_. pos_ then stays at the end, so later
  // reads also return 0.
  uint32_t Bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++pos_) {
      if (pos_ / 8 >= in_.size()) {
        failed_ = true;
        return 0;
      }
      v |= uint32_t(in_[pos_ / 8] >> (pos_ % 8) & 1) << i;
    }
    return v;
  }

  // The code of the lengths; complete, or a single code of length 1, or no
  // code at all; else the count of code 0 is set to -1 to mark it bad.
  static RefCode Build(const std::vector<int>& lengths) {
    RefCode code;
    for (int l : lengths) ++code.count[l];
    int used = int(lengths.size()) - code.count[0];
    int left = 1;
    for (int l = 1; l < 16; ++l) left = left * 2 - code.count[l];
    // count[0] is cleared before the flag is set, so a bad code shows -1 and a good one 0,
    // whatever the number of unused symbols.
    code.count[0] = 0;
    if (left < 0 || (left > 0 && used > 1) ||
        (used == 1 && code.count[1] != 1)) {
      code.count[0] = -1;
    }
    for (int l = 1; l < 16; ++l) {
      for (size_t s = 0; s < lengths.size(); ++s) {
        if (lengths[s] == l) code.symbol.push_back(int(s));
      }
    }
    return code;
  }

  // Canonical decoding one bit at a time, with the code's first bit read first. first is the
  // lowest code of length l and index is the position of its first symbol; a value below first +
  // count[l] is a code of that length. For a single 1-bit code, bit 0 decodes, while bit 1 runs
  // through all 15 lengths and gives -1. An empty code also gives -1.
  int Decode(const RefCode& code) {
    int value = 0, first = 0, index = 0;
    for (int l = 1; l < 16; ++l) {
      value |= int(Bits(1));
      if (value - code.count[l] < first)
        return code.symbol[index + value - first];
      index += code.count[l];
      first = (first + code.count[l]) * 2;
      value *= 2;
    }
    return -1;
  }

  void Stored(RefDecoded& result) {
    // Rounds pos_ up to a multiple of 8, then reads only LEN; this format sends no NLEN.
    pos_ = (pos_ + 7) / 8 * 8;
    uint32_t length = Bits(16);
    for (uint32_t i = 0; i < length && !failed_; ++i) {
      result.out.push_back(uint8_t(Bits(8)));
    }
  }

  // The 5-bit and 4-bit fields allow up to 288 literal/length and 32 distance codes. Both counts
  // are checked before any length is read. Lengths not sent stay 0.
  void Dynamic(RefBlock& block, RefDecoded& result) {
    int nl = int(Bits(5)) + 257, nd = int(Bits(5)) + 1, nc = int(Bits(4)) + 4;
    if (nl > 286 || nd > 30) return Fail(result, "too many codes");
    std::vector<int> cl(19, 0);
    for (int i = 0; i < nc; ++i) cl[RefCodeLengthOrder[i]] = int(Bits(3));
    RefCode clCode = Build(cl);
    if (clCode.count[0] < 0) return Fail(result, "bad code-length code");
    std::vector<int> lengths;
    int previous = 0;
    // The two codes' lengths form one sequence, so a repeat may run from the literal/length
    // lengths into the distance lengths. The loop also stops at the input's end, and Run then
    // reports the failure.
    while (int(lengths.size()) < nl + nd && !failed_) {
      int s = Decode(clCode);
      int repeat = 1, value = s;
      if (s < 0) return Fail(result, "bad code-length symbol");
      // previous starts at 0, so a 16 at the very start repeats zeros instead of failing.
      if (s == 16) repeat = 3 + int(Bits(2)), value = previous;
      if (s == 17) repeat = 3 + int(Bits(3)), value = 0;
      if (s == 18) repeat = 11 + int(Bits(7)), value = 0;
      // A repeat that would write past the last length is refused, not cut short.
      if (int(lengths.size()) + repeat > nl + nd)
        return Fail(result, "repeat too long");
      lengths.insert(lengths.end(), size_t(repeat), value);
      // After 17 or 18 the repeated value is 0. After 16 it is unchanged, so a chain of 16s keeps
      // repeating the same length.
      previous = s == 17 || s == 18 ? 0 : value;
    }
    if (failed_) return;
    std::vector<int> litlen(lengths.begin(), lengths.begin() + nl);
    std::vector<int> dist(lengths.begin() + nl, lengths.end());
    block.litlenLengths.assign(litlen.begin(), litlen.end());
    block.distLengths.assign(dist.begin(), dist.end());
    RefCode litlenCode = Build(litlen), distCode = Build(dist);
    // An all-zero distance code passes Build. A block using it decodes its literals, and Huffman
    // fails only at the first length, with "bad distance code".
    if (litlenCode.count[0] < 0 || distCode.count[0] < 0) {
      return Fail(result, "bad literal/length or distance code");
    }
    Huffman(litlenCode, distCode, block, result);
  }

  void Huffman(const RefCode& litlen, const RefCode& dist, RefBlock& block,
               RefDecoded& result) {
    for (;;) {
      int s = Decode(litlen);
      if (failed_) return;
      // Fixed blocks give symbols 286 and 287 codes, so a valid code can still carry an invalid
      // symbol.
      if (s < 0 || s > 285) return Fail(result, "bad literal/length symbol");
      if (s < 256) {
        block.symbols.push_back(LiteralSymbol(uint8_t(s)));
        result.out.push_back(uint8_t(s));
        continue;
      }
      if (s == 256) {
        block.symbols.push_back(EndSymbol());
        return;
      }
      int length = RefLengthBase[s - 257] + int(Bits(RefLengthExtra[s - 257]));
      int d = Decode(dist);
      if (d < 0 || d > 29) return Fail(result, "bad distance code");
      int distance = RefDistBase[d] + int(Bits(RefDistExtra[d]));
      // Checked against all output so far, across earlier blocks; a distance reaching before the
      // first byte is refused.
      if (size_t(distance) > result.out.size())
        return Fail(result, "distance too far");
      block.symbols.push_back(MatchSymbol(length, distance));
      // The copy goes one byte at a time, so an overlapping match repeats its bytes. For example,
      // distance 1 with length 258 writes the last byte 258 times.
      for (int i = 0; i < length; ++i) {
        result.out.push_back(result.out[result.out.size() - size_t(distance)]);
      }
    }
  }

  // A reference to the caller's bytes, so the decoder must not outlive them; RefDecode keeps both
  // within one expression.
  const Bytes& in_;
  size_t pos_ = 0;
  bool failed_ = false;
};

RefDecoded RefDecode(const Bytes& stream) { return RefDecoder(stream).Run(); }

// ---------------------------------------------------------------------------
// Helpers.

Bytes Inflate(const Bytes& raw) {
  z_stream z{};
  // A negative window size makes zlib read a raw deflate stream with no zlib header or checksum.
  EXPECT_EQ(Z_OK, inflateInit2(&z, -15));
  Bytes out;
  z.next_in = const_cast<Bytef*>(raw.data());
  z.avail_in = uInt(raw.size());
  int result = Z_OK;
  // Each call fills at most 64 KB. The loop ends at stream end or at any error, and the
  // expectations below report which one.
  while (result == Z_OK) {
    uint8_t buffer[65536];
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    result = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
  }
  EXPECT_EQ(Z_STREAM_END, result);
  // Any unread input means the deflate data ended before the bytes given.
  EXPECT_EQ(0u, z.avail_in) << "zlib's stream has bytes after its end";
  inflateEnd(&z);
  return out;
}

bool ReadFile(const std::string& path, Bytes* bytes) {
  std::ifstream file(path, std::ios::binary);
  // Returns false for a missing or unreadable file, so Inputs simply leaves that file out.
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file),
                std::istreambuf_iterator<char>());
  return true;
}

// Text-like bytes: words from a small vocabulary, so zlib finds matches at
// many lengths and distances and uses dynamic blocks.
Bytes WordBytes(size_t size, uint32_t seed) {
  static const char* const words[] = {"setup ",  "file ",     "window ",
                                      "stream ", "block ",    "code ",
                                      "length ", "distance ", "\r\n"};
  // Seeded, so each seed always gives the same bytes. The last word is cut by the resize.
  std::mt19937 random(seed);
  Bytes bytes;
  while (bytes.size() < size) {
    const char* word = words[random() % 9];
    bytes.insert(bytes.end(), word,
                 word + std::char_traits<char>::length(word));
  }
  bytes.resize(size);
  return bytes;
}

uint32_t StreamBits(const Bytes& stream, size_t at, int count) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i, ++at) {
    // Bits go least significant first, as the stream writers put them. at() throws when the range
    // passes the stream's end.
    v |= uint32_t(stream.at(at / 8) >> (at % 8) & 1) << i;
  }
  return v;
}

int RefBlockType(int deflateType) {
  // Any type other than stored or fixed is taken as dynamic.
  return deflateType == DeflateStored ? 7 : deflateType == DeflateFixed ? 5 : 6;
}

// Checks one encoding of input: our stream decodes to the input, zlib's to
// the input, and every block of ours is zlib's block in the other layout
// (type, final flag, symbols and, for dynamic blocks, code lengths).
void ExpectFaithful(const Bytes& input, const EncodedStream& encoded,
                    const std::string& what) {
  RefDecoded decoded = RefDecode(encoded.stream);
  // ASSERT only returns from this helper, so the caller's loop goes on with its next input.
  ASSERT_EQ("", decoded.error) << what;
  ASSERT_TRUE(decoded.out == input) << what;
  ASSERT_TRUE(Inflate(encoded.rawDeflate) == input) << what;

  // zlib's raw stream is parsed block by block alongside our decoded blocks; both must have the
  // same number of blocks, in the same order.
  DeflateParser parser(encoded.rawDeflate.data(), encoded.rawDeflate.size());
  DeflateBlock zblock;
  // Indexed by this format's block types 5, 6 and 7.
  int counts[8] = {};
  for (size_t i = 0; i < decoded.blocks.size(); ++i) {
    const RefBlock& ours = decoded.blocks[i];
    ++counts[ours.type];
    ASSERT_FALSE(parser.done()) << what << ": more blocks than zlib's";
    ASSERT_TRUE(parser.NextBlock(&zblock)) << what;
    EXPECT_EQ(RefBlockType(zblock.type), ours.type) << what << " block " << i;
    EXPECT_EQ(zblock.final, ours.final) << what << " block " << i;
    // Stored blocks may be laid out differently (no NLEN, different fill), so only type and final
    // flag are compared.
    if (ours.type == 7) continue;
    EXPECT_TRUE(zblock.symbols == ours.symbols) << what << " block " << i;
    if (ours.type == 6) {
      EXPECT_EQ(zblock.litlenLengths, ours.litlenLengths) << what;
      EXPECT_EQ(zblock.distLengths, ours.distLengths) << what;
    }
  }
  EXPECT_TRUE(parser.done()) << what << ": fewer blocks than zlib's";
  EXPECT_EQ(counts[7], encoded.storedBlocks) << what;
  EXPECT_EQ(counts[5], encoded.fixedBlocks) << what;
  EXPECT_EQ(counts[6], encoded.dynamicBlocks) << what;
}

// ---------------------------------------------------------------------------
// Bit writer.

TEST(StreamBitWriter, FieldsGoLowBitFirstAndHuffmanCodesHighBitFirst) {
  struct Case {
    void (*write)(StreamBitWriter&);
    Bytes expected;
    size_t bits;
    const char* what;
  } cases[] = {
      {[](StreamBitWriter& w) {
         // PutBits sends a field least significant bit first, while PutHuffman sends a code most
         // significant bit first. So 110 arrives as 0, 1, 1, and reads as 011 in the byte's bit
         // order.
         w.PutBits(0b101, 3);
         w.PutHuffman(0b110, 3);
       },
       {0b011101},
       6,
       "field 101 then code 110 reversed to 011"},
      {[](StreamBitWriter& w) { w.PutBits(0x1FF, 9); },
       {0xFF, 0x01},
       9,
       "a field crosses the byte boundary"},
      {[](StreamBitWriter& w) { w.PutBits(0xDEADBEEF, 32); },
       {0xEF, 0xBE, 0xAD, 0xDE},
       32,
       "32-bit field, little-endian"},
      {[](StreamBitWriter& w) { w.PutBits(0xFF, 4); },
       {0x0F},
       4,
       "only the low count bits are written"},
      {[](StreamBitWriter& w) {
         w.PutBits(1, 1);
         w.AlignToByte();
         w.PutBits(3, 2);
       },
       {0x01, 0x03},
       10,
       "align skips to the next byte"},
      {[](StreamBitWriter& w) {
         w.AlignToByte();
         w.PutBits(1, 1);
       },
       {0x01},
       1,
       "align on a boundary adds nothing"},
      {[](StreamBitWriter& w) {
         // After fifteen ones, code 1 in 15 bits is fourteen zeros then a one, which lands on bit
         // 29: byte 3 is 0x20.
         w.PutHuffman(0x7FFF, 15);
         w.PutHuffman(0x1, 15);
       },
       {0xFF, 0x7F, 0x00, 0x20},
       30,
       "15-bit codes"},
      {[](StreamBitWriter& w) {
         w.PutBits(5, 4);
         w.AlignToByte();
         w.PutBytes((const uint8_t*)"ab", 2);
       },
       {0x05, 'a', 'b'},
       24,
       "bytes after an aligned field"},
  };
  // bitCount counts bits written, including skipped fill bits, while bytes() rounds up to whole
  // bytes.
  for (const Case& c : cases) {
    StreamBitWriter w;
    c.write(w);
    EXPECT_EQ(c.expected, w.bytes()) << c.what;
    EXPECT_EQ(c.bits, w.bitCount()) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Codes.

TEST(CanonicalCodes, FollowTheExampleOfRfc1951) {
  // RFC 1951 section 3.2.2: lengths (3, 3, 3, 3, 3, 2, 4, 4) for A-H.
  const uint8_t lengths[] = {3, 3, 3, 3, 3, 2, 4, 4};
  std::vector<uint16_t> expected = {0b010, 0b011, 0b100,  0b101,
                                    0b110, 0b00,  0b1110, 0b1111};
  EXPECT_EQ(expected, CanonicalCodes(lengths, 8));
}

TEST(HuffmanLengths, KeepTheLimitAndMakeACompleteCode) {
  struct Case {
    std::vector<uint32_t> frequencies;
    int maxBits;
    const char* what;
  } cases[] = {
      {{1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597,
        2584, 4181},
       7,
       "Fibonacci frequencies want 18 bits"},
      {{0, 0, 7, 0, 9}, 7, "two used symbols among unused ones"},
      {std::vector<uint32_t>(286, 1), 15, "many equal frequencies"},
      {{1000000, 1, 1, 1}, 2, "a limit that forces a balanced code"},
  };
  for (const Case& c : cases) {
    // A complete code has a Kraft sum of exactly 1. The sum adds powers of two no smaller than
    // 2^-15, so the double holds it exactly.
    std::vector<uint8_t> lengths = HuffmanLengths(c.frequencies, c.maxBits);
    ASSERT_EQ(c.frequencies.size(), lengths.size()) << c.what;
    double kraft = 0;
    for (size_t s = 0; s < lengths.size(); ++s) {
      EXPECT_LE(lengths[s], c.maxBits) << c.what;
      EXPECT_EQ(c.frequencies[s] == 0, lengths[s] == 0) << c.what;
      if (lengths[s]) kraft += 1.0 / double(1u << lengths[s]);
    }
    EXPECT_EQ(1.0, kraft) << c.what;
  }
  // One used symbol cannot make a complete code; its single 1-bit code is checked apart from the
  // Kraft loop.
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 0}), HuffmanLengths({0, 5, 0}, 7))
      << "one used symbol gets one bit";
  EXPECT_EQ((std::vector<uint8_t>{0, 0}), HuffmanLengths({0, 0}, 7));
}

TEST(RunLengthCodeLengths, UseRepeatsLikeZlib) {
  struct Case {
    // Each expected pair is a symbol and its extra-bits value. 17 carries count minus 3, 18 count
    // minus 11, and 16 count minus 3 of the previous length.
    Bytes lengths;
    std::vector<CodeLengthSymbol> expected;
    const char* what;
  } cases[] = {
      {Bytes(2, 0), {{0, 0}, {0, 0}}, "two zeros are too few for 17"},
      {Bytes(3, 0), {{17, 0}}, "3 zeros"},
      {Bytes(10, 0), {{17, 7}}, "10 zeros"},
      {Bytes(11, 0), {{18, 0}}, "11 zeros"},
      {Bytes(138, 0), {{18, 127}}, "138 zeros"},
      {Bytes(139, 0), {{18, 127}, {0, 0}}, "139 zeros"},
      {Bytes(141, 0), {{18, 127}, {17, 0}}, "141 zeros"},
      {Bytes(3, 5),
       {{5, 0}, {5, 0}, {5, 0}},
       "a length thrice: too few for 16"},
      {Bytes(4, 5), {{5, 0}, {16, 0}}, "a length and 3 repeats"},
      {Bytes(7, 5), {{5, 0}, {16, 3}}, "a length and 6 repeats"},
      {Bytes(9, 5), {{5, 0}, {16, 3}, {5, 0}, {5, 0}}, "8 repeats"},
      {Bytes(10, 5), {{5, 0}, {16, 3}, {16, 0}}, "9 repeats"},
      {{3, 3, 0, 0, 0, 0, 4}, {{3, 0}, {3, 0}, {17, 1}, {4, 0}}, "mixed"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.expected == RunLengthCodeLengths(c.lengths)) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Hand-built streams.

TEST(StoredStream, LayoutIsHeaderFillLenBytes) {
  // The header byte holds type 7 in its low three bits and the final flag in bit 3, giving 0x0F; a
  // non-final stored block starts with 0x07. StoredStreamSize is 3 bytes per block plus the data.
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ((Bytes{0x0F, 3, 0, 'a', 'b', 'c'}), StoredStream(abc, 3))
      << "type 7 with the final flag, fill, LEN 3 with no NLEN, the bytes";
  EXPECT_EQ((Bytes{0x0F, 0, 0}), StoredStream(nullptr, 0))
      << "no data: one final block of LEN 0";
  EXPECT_EQ(StoredStreamSize(3), 6u);
  EXPECT_EQ(StoredStreamSize(0), 3u);
}

TEST(StoredStream, SplitsAt65535Bytes) {
  struct Case {
    size_t size;
    std::vector<size_t> blockLengths;
  } cases[] = {
      {65535, {65535}},
      {65536, {65535, 1}},
      {2 * 65535 + 7, {65535, 65535, 7}},
  };
  for (const Case& c : cases) {
    Bytes data = RandomBytes(c.size, uint32_t(c.size));
    Bytes stream = StoredStream(data.data(), data.size());
    ASSERT_EQ(StoredStreamSize(c.size), stream.size()) << c.size;
    size_t at = 0;
    for (size_t i = 0; i < c.blockLengths.size(); ++i) {
      bool last = i + 1 == c.blockLengths.size();
      // Each stored block ends on a byte boundary, so the next header always starts a byte.
      EXPECT_EQ(last ? 0x0F : 0x07, stream[at]) << c.size << " block " << i;
      EXPECT_EQ(c.blockLengths[i],
                size_t(stream[at + 1] | stream[at + 2] << 8));
      at += 3 + c.blockLengths[i];
    }
    EXPECT_EQ(stream.size(), at);
    RefDecoded decoded = RefDecode(stream);
    EXPECT_EQ("", decoded.error);
    EXPECT_TRUE(decoded.out == data) << c.size;
  }
}

TEST(ShouldStore, WhenCompressionIsNotSmallerThanStoring) {
  // Storing is chosen when the compressed stream is no smaller than the stored one; a stream one
  // byte smaller is kept.
  EXPECT_TRUE(ShouldStore(StoredStreamSize(1000), 1000));
  EXPECT_TRUE(ShouldStore(StoredStreamSize(1000) + 1, 1000));
  EXPECT_FALSE(ShouldStore(StoredStreamSize(1000) - 1, 1000));
  Bytes noise = RandomBytes(100000, 7);
  EXPECT_TRUE(ShouldStore(EncodeStream(noise.data(), noise.size()).size(),
                          noise.size()));
}

TEST(StreamWriter, CodeLengthCodeLengthsGoInTheOrder18_17_16_0_1) {
  // A code-length code with a different length for each of the first eight
  // symbols in the order 18, 17, 16, 0, 1, 2, 3, 4 (complete: 1/2 + 1/4 +
  // ... + 1/128 + 1/128). In RFC 1951's order the fields would be 3, 2, 1, 4.
  std::vector<uint8_t> cl(19, 0);
  // These eight lengths are complete, since 1/2 + 1/4 + ... + 1/64 + 2/128 = 1. Symbols 5 to 15
  // stay 0, so HCLEN can drop them.
  cl[18] = 1, cl[17] = 2, cl[16] = 3, cl[0] = 4, cl[1] = 5, cl[2] = 6,
  cl[3] = 7, cl[4] = 7;
  // Literal/length lengths: 'A' and the end of block 1 bit each; one unused
  // distance length.
  std::vector<CodeLengthSymbol> items = {
      {18, 65 - 11}, {1, 0}, {18, 127}, {18, 190 - 138 - 11}, {1, 0}, {0, 0}};
  StreamWriter w;
  w.BlockHeader(DynamicBlockType, true);
  w.DynamicHeader(257, 1, cl, items);
  Bytes litlen(257, 0);
  litlen['A'] = 1, litlen[256] = 1;
  w.Symbols({LiteralSymbol('A'), LiteralSymbol('A'), EndSymbol()}, litlen,
            Bytes(1, 0));
  const Bytes& s = w.bytes();

  EXPECT_EQ(6u, StreamBits(s, 0, 3)) << "dynamic";
  EXPECT_EQ(1u, StreamBits(s, 3, 1)) << "final";
  EXPECT_EQ(0u, StreamBits(s, 4, 5)) << "HLIT";
  EXPECT_EQ(0u, StreamBits(s, 9, 5)) << "HDIST";
  // HCLEN plus 4 lengths are sent. The fields start at bit 18, after 3 + 1 + 5 + 5 + 4 header
  // bits.
  EXPECT_EQ(4u, StreamBits(s, 14, 4)) << "HCLEN: 8 lengths, trailing zeros cut";
  const uint32_t expected[8] = {1, 2, 3, 4, 5, 6, 7, 7};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(expected[i], StreamBits(s, 18 + 3 * i, 3)) << "field " << i;
  }
  RefDecoded decoded = RefDecode(s);
  EXPECT_EQ("", decoded.error);
  EXPECT_EQ((Bytes{'A', 'A'}), decoded.out);
}

// Symbols that use every length symbol and every distance code, at both ends
// of their extra bits, after enough output for the longest distance.
std::vector<Symbol> AllMatchSymbols(Bytes* expectedOut) {
  // 32768 bytes of output come first, so that distance 32768 can reach the first byte.
  Bytes prefix = WordBytes(32768, 3);
  std::vector<Symbol> symbols = LiteralSymbols(prefix.data(), prefix.size());
  // Removes the last symbol of the literal list; the matches follow in the same block, and an end
  // of block is appended after them.
  symbols.pop_back();
  Bytes out = prefix;
  auto match = [&](int length, int distance) {
    symbols.push_back(MatchSymbol(length, distance));
    for (int i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
  };
  // Pairs that each sit at the low and high end of one length symbol's extra bits; for example, 11
  // and 12 are symbol 265 with extra values 0 and 1. 258 is symbol 285, which has no extra bits.
  static const int lengths[] = {3,   4,   10,  11,  12,  13,  18,
                                19,  22,  23,  34,  35,  66,  67,
                                130, 131, 226, 227, 256, 257, 258};
  static const int distances[] = {
      1,    2,    4,     5,     6,     7,     12,    13,    24,
      25,   48,   49,    96,    97,    1024,  1025,  1536,  4096,
      8192, 8193, 12288, 16384, 16385, 24576, 24577, 32767, 32768};
  for (int length : lengths) match(length, 1);
  for (int distance : distances) match(3, distance);
  // Sweeps lengths 3 to 258 in steps of 5, each with a distance spread over 1 to 32768.
  for (int length = 3; length <= 258; length += 5)
    match(length, length * 127 % 32768 + 1);
  symbols.push_back(EndSymbol());
  *expectedOut = out;
  return symbols;
}

TEST(StreamWriter, HandBuiltBlocksDecode) {
  Bytes allOut;
  std::vector<Symbol> all = AllMatchSymbols(&allOut);
  // Dynamic lengths that give every literal/length symbol 0-285 and every
  // distance code a code; the frequencies make the codes unequal.
  std::vector<uint32_t> litlenFreq(286), distFreq(30);
  // Every frequency is at least 1, so every symbol and distance code gets a code. Multiplying by s
  // % 17 makes the frequencies, and so the lengths, differ.
  for (int s = 0; s < 286; ++s) litlenFreq[s] = uint32_t(1 + s % 17 * s);
  for (int d = 0; d < 30; ++d) distFreq[d] = uint32_t(1 + d * d);
  Bytes litlen = HuffmanLengths(litlenFreq, 15);
  Bytes dist = HuffmanLengths(distFreq, 15);

  // A block whose zero lengths run from the literal/length lengths into the
  // distance lengths, so one repeat crosses the border: 'a', 'b', the end
  // of block and length symbol 258 (length 4) have 2 bits; distance codes 10
  // and 11 one bit.
  Bytes crossLitlen(286, 0), crossDist(30, 0);
  // Four 2-bit codes and two 1-bit codes: both codes are complete.
  crossLitlen['a'] = crossLitlen['b'] = crossLitlen[256] = crossLitlen[258] = 2;
  crossDist[10] = crossDist[11] = 1;
  Bytes abOut;
  std::vector<Symbol> ab;
  for (int i = 0; i < 40; ++i) {
    abOut.push_back(i % 2 ? 'b' : 'a');
    ab.push_back(LiteralSymbol(abOut.back()));
  }
  // Distance 40 reaches back to the first 'a', so the length-4 copy gives "abab".
  ab.push_back(MatchSymbol(4, 40));
  ab.push_back(EndSymbol());
  abOut.insert(abOut.end(), {'a', 'b', 'a', 'b'});

  const uint8_t text[] = "hello";
  std::vector<Symbol> hello = LiteralSymbols(text, 5);
  const char mixedOut[] = "hello whello!";

  struct Case {
    std::function<void(StreamWriter&)> build;
    Bytes expected;
    // Only the first block's symbols are compared. In the mixed case that is the first "hello"
    // fixed block.
    const std::vector<Symbol>* firstBlock;  // its symbols, when checked
    const char* what;
  } cases[] = {
      {[&](StreamWriter& w) { w.FixedBlock(all, true); }, allOut, &all,
       "every length and distance in a fixed block"},
      {[&](StreamWriter& w) { w.DynamicBlock(litlen, dist, all, true); },
       allOut, &all, "every length and distance in a dynamic block"},
      {[&](StreamWriter& w) {
         w.DynamicBlock(crossLitlen, crossDist, ab, true);
       },
       abOut, &ab, "a zero run across the border of the two codes"},
      {[&](StreamWriter& w) {
         w.FixedBlock(hello, false);
         w.StoredBlock(Bytes{' ', 'w'}, false);
         w.FixedBlock(hello, false);
         w.StoredBlock(Bytes{}, false);
         w.StoredBlock(Bytes{'!'}, true);
       },
       Bytes(mixedOut, mixedOut + 13), &hello,
       "stored blocks after fixed blocks skip to the byte boundary"},
  };
  for (const Case& c : cases) {
    StreamWriter w;
    c.build(w);
    RefDecoded decoded = RefDecode(w.bytes());
    ASSERT_EQ("", decoded.error) << c.what;
    EXPECT_TRUE(decoded.out == c.expected) << c.what;
    EXPECT_TRUE(decoded.blocks.at(0).symbols == *c.firstBlock) << c.what;
  }
  // The border case really has a repeat that crosses: 286 + 10 zeros after
  // symbol 258 form one run.
  Bytes lengths = crossLitlen;
  lengths.insert(lengths.end(), crossDist.begin(), crossDist.end());
  size_t at = 0;
  bool crosses = false;
  for (const CodeLengthSymbol& item : RunLengthCodeLengths(lengths)) {
    // 18 covers 11 plus extra lengths, 16 and 17 cover 3 plus extra, and any other symbol covers
    // one length.
    size_t count = item.symbol == 18   ? 11u + item.extra
                   : item.symbol >= 16 ? 3u + item.extra
                                       : 1u;
    // A run crosses when it starts among the 286 literal/length lengths and ends past them.
    crosses = crosses || (at < 286 && at + count > 286);
    at += count;
  }
  EXPECT_TRUE(crosses);
}

TEST(StreamWriter, CanWriteWhatADecoderMustRefuse) {
  // Raw symbols, invalid types and counts: the writer puts them down and the
  // reference decoder refuses them for the reason intended.
  struct Case {
    void (*build)(StreamWriter&);
    const char* error;
  } cases[] = {
      {[](StreamWriter& w) { w.BlockHeader(0, true); }, "bad block type"},
      {[](StreamWriter& w) {
         w.FixedBlock({RawLitLenSymbol(286), EndSymbol()}, true);
       },
       "bad literal/length symbol"},
      {[](StreamWriter& w) {
         w.FixedBlock({LiteralSymbol('x'), RawLitLenSymbol(257),
                       RawDistanceSymbol(30), EndSymbol()},
                      true);
       },
       "bad distance code"},
      {[](StreamWriter& w) {
         // 31 distance lengths need HDIST 30, and 1 + 30 = 31 is more than 30.
         w.DynamicBlock(Bytes(257, 9), Bytes(31, 5), {EndSymbol()}, true);
       },
       "too many codes"},
      {[](StreamWriter& w) {
         Bytes litlen(257, 0);
         // 'a' at 2 bits and 256 at 1 bit fill only three quarters of the code space, and with
         // more than one symbol Build refuses an incomplete code.
         litlen[256] = 1, litlen['a'] = 2;  // 'a' has no partner: incomplete
         w.DynamicBlock(litlen, Bytes(1, 0), {EndSymbol()}, true);
       },
       "bad literal/length or distance code"},
      {[](StreamWriter& w) {
         // Without an end of block the decoder reads past the input's end, so the error is the one
         // for a stream cut short.
         w.FixedBlock({LiteralSymbol('x')}, true);  // no end of block
       },
       "input ends inside the stream"},
  };
  for (const Case& c : cases) {
    StreamWriter w;
    c.build(w);
    EXPECT_EQ(c.error, RefDecode(w.bytes()).error);
  }
}

TEST(StreamWriterDeathTest, RefusesWhatCannotBeWritten) {
  StreamWriter w;
  Bytes big(65536, 0);
  // 65536 is one more than LEN's 16 bits can hold.
  EXPECT_DEATH(w.StoredBlock(big, true), "stored block too long");
  EXPECT_DEATH(w.DynamicHeader(257, 33, Bytes(19, 0), {}),
               "distance code count out of range");
  Bytes litlen(257, 0);
  litlen[256] = 1;
  // Only symbol 256 has a code here, so the literal 'a' has none.
  EXPECT_DEATH(w.Symbols({LiteralSymbol('a')}, litlen, Bytes(1, 0)),
               "symbol without a code");
}

// ---------------------------------------------------------------------------
// zlib's blocks rewritten.

// The raw RFC 1951 stream of one dynamic block holding 'A' whose header
// declares distCount distance codes (two of them used).
Bytes RawDeflateWithDistanceCodes(int distCount) {
  StreamBitWriter w;
  // RFC 1951's layout: BFINAL first, then a 2-bit BTYPE, where 2 means dynamic.
  w.PutBits(1, 1);  // BFINAL
  w.PutBits(2, 2);  // dynamic
  w.PutBits(0, 5);
  w.PutBits(uint32_t(distCount - 1), 5);
  w.PutBits(18 - 4, 4);  // up to symbol 1, the 18th in RFC 1951's order
  // In RFC 1951's order, index 3 is symbol 0 and index 17 is symbol 1. Both get length 1, so code
  // 0 means length 0 and code 1 means length 1.
  for (int i = 0; i < 18; ++i) w.PutBits(i == 3 || i == 17 ? 1 : 0, 3);
  // Code-length symbols 0 and 1, one bit each: code 0 and code 1.
  for (int s = 0; s < 257; ++s) w.PutHuffman(s == 'A' || s == 256, 1);
  // Two 1-bit distance codes make a complete code; the other declared distance codes get length 0,
  // so distCount changes only the header.
  for (int d = 0; d < distCount; ++d) w.PutHuffman(d < 2, 1);
  w.PutHuffman(0, 1);  // 'A'
  w.PutHuffman(1, 1);  // end of block
  // 'A' sorts before 256, so it gets canonical code 0 and the end of block code 1.
  return w.bytes();
}

TEST(RewriteDeflate, CarriesThirtyDistanceCodes) {
  // HDIST 29 declares 30 distance codes, the most the format allows.
  Bytes raw = RawDeflateWithDistanceCodes(30);
  ASSERT_EQ((Bytes{'A'}), Inflate(raw));
  EncodedStream encoded = RewriteDeflate(raw);
  ExpectFaithful(Bytes{'A'}, encoded, "30 distance codes");
}

TEST(RewriteDeflateDeathTest, StopsAtMoreThanThirtyDistanceCodes) {
  Bytes raw = RawDeflateWithDistanceCodes(31);
  EXPECT_DEATH(RewriteDeflate(raw), "more than 30 distance codes");
}

TEST(RewriteDeflateDeathTest, StopsAtMalformedInput) {
  // A first byte of 0x07 sets BFINAL and BTYPE 3, which is not a valid block type.
  EXPECT_DEATH(RewriteDeflate(Bytes{0x07}), "cannot parse");  // BTYPE 3
  Bytes raw = RawDeflateWithDistanceCodes(30);
  // One zero byte after the final block's last byte is input after the stream's end.
  raw.push_back(0);
  EXPECT_DEATH(RewriteDeflate(raw), "after its final block");
}

struct Input {
  std::string name;
  Bytes bytes;
};

Bytes PatternBytes(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t("pattern"[i % 7]);
  return bytes;
}

// Words, then noise that zlib stores, then words again.
Bytes MixedBytes() {
  Bytes bytes = WordBytes(50000, 5);
  Bytes noise = RandomBytes(70000, 6), tail = WordBytes(50000, 7);
  bytes.insert(bytes.end(), noise.begin(), noise.end());
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

std::vector<Input> Inputs() {
  std::vector<Input> inputs = {
      {"empty", {}},
      {"one byte", {'x'}},
      {"short text", {'h', 'e', 'l', 'l', 'o', ' ', 'h', 'e', 'l', 'l', 'o'}},
      {"200000 equal bytes", Bytes(200000, 0xAA)},
      {"a 7-byte pattern", PatternBytes(150000)},
      {"100000 random bytes", RandomBytes(100000, 1)},
      {"32768 bytes of words", WordBytes(32768, 2)},
      {"65537 bytes of words", WordBytes(65537, 4)},
      {"words, noise, words", MixedBytes()},
  };
  // Files that cannot be read are left out, so the set of inputs depends on the machine.
  const char* const files[] = {
      "/usr/share/common-licenses/GPL-3",
      "/etc/services",
      "/usr/include/zlib.h",
      "/usr/lib/x86_64-linux-gnu/libz.so.1",
      "/usr/bin/bash",
  };
  for (const char* path : files) {
    Input input{path, {}};
    if (ReadFile(path, &input.bytes)) inputs.push_back(input);
  }
  return inputs;
}

TEST(EncodeStream, RoundTripsAndKeepsZlibsBlocks) {
  int storedBlocks = 0, fixedBlocks = 0, dynamicBlocks = 0;
  for (const Input& input : Inputs()) {
    EncodedStream encoded =
        EncodeStreamWithDeflate(input.bytes.data(), input.bytes.size());
    ExpectFaithful(input.bytes, encoded, input.name);
    // The stream must not depend on which entry point produced it.
    EXPECT_TRUE(encoded.stream ==
                EncodeStream(input.bytes.data(), input.bytes.size()));
    storedBlocks += encoded.storedBlocks;
    fixedBlocks += encoded.fixedBlocks;
    dynamicBlocks += encoded.dynamicBlocks;
    // The size stays zlib's: a Huffman block gains one header bit, a stored
    // block loses NLEN (its fill may change), and a dynamic block may send
    // up to 15 code-length code lengths (45 bits) more or fewer.
    long difference =
        long(encoded.stream.size()) - long(encoded.rawDeflate.size());
    long fixed = encoded.fixedBlocks, dynamic = encoded.dynamicBlocks;
    // Upper bound: one header bit per fixed block, and one header bit plus up to 45 code-length
    // bits per dynamic block, rounded up to bytes, plus one byte for the final fill.
    EXPECT_LE(difference, 1 + (fixed + 46 * dynamic + 7) / 8) << input.name;
    // Lower bound: each stored block may lose its 2 NLEN bytes, each dynamic block may send up to
    // 45 bits fewer, and one byte of fill may be saved.
    EXPECT_GE(difference,
              -1 - 2 * long(encoded.storedBlocks) - (45 * dynamic + 7) / 8)
        << input.name;
  }
  // Checked over all inputs together, so the inputs as a set must produce every block type.
  EXPECT_GT(storedBlocks, 0);
  EXPECT_GT(fixedBlocks, 0);
  EXPECT_GT(dynamicBlocks, 0);
}

TEST(EncodeStream, EveryLevelRoundTrips) {
  Bytes input = MixedBytes();
  // -1 asks zlib for its default level; level 0 makes zlib store everything, so only stored blocks
  // may appear.
  for (int level : {-1, 0, 1, 6, 9}) {
    EncodedStream encoded =
        EncodeStreamWithDeflate(input.data(), input.size(), level);
    ExpectFaithful(input, encoded, "level " + std::to_string(level));
    if (level == 0) {
      EXPECT_EQ(0, encoded.fixedBlocks + encoded.dynamicBlocks);
    }
  }
}

}  // namespace
