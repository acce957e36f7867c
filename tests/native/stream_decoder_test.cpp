#include "decompress/stream_decoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/bit_writer.h"
#include "support/buffered_decodes.h"
#include "decompress/code_tables.h"
#include "next_volume_stub.h"
#include "package/data_volumes.h"
#include "base/memory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A real file holding the given bytes, opened for reading.
class TempFile {
 public:
  explicit TempFile(const Bytes& content) {
    char name[] = "/tmp/decoder-test-XXXXXX";
    int fd = mkstemp(name);
    path_ = name;
    if (!content.empty()) EXPECT_EQ(ssize_t(content.size()), write(fd, content.data(), content.size()));
    close(fd);
    handle_ = OpenExistingFile(path_.c_str(), OpenRead);
  }
  ~TempFile() {
    CloseFile(handle_);
    unlink(path_.c_str());
  }
  FileHandle Handle() const { return handle_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  FileHandle handle_;
};

struct Decoded {
  int ok;
  Bytes output;
  uint32_t positionAfter;
  std::vector<uint32_t> writes;  // lengths handed to the sink
};

// Runs DecodeStream directly with a recording sink.
Decoded DecodeRecorded(const Bytes& stream, DecodeResult* result) {
  TempFile file(stream);
  BufferedDecode decoded = DecodeWithFirstRead(file.Handle(), 0);
  EXPECT_NE(DecodeNoMemory, decoded.result) << "no input buffer or window";
  *result = decoded.result;
  return {*result == DecodeOk, decoded.output, decoded.taken, decoded.writes};
}

Decoded DecodeToMemoryOf(const Bytes& stream, std::size_t room) {
  TempFile file(stream);
  Bytes out(room);
  StreamDecoder decoder;
  int ok = decoder.DecodeToMemory(out.data(), room, file.Handle(), 0);
  return {ok, out, TellFile(file.Handle()), {}};
}

// A final fixed block: the byte, then copies of length 258 at distance 1.
Bytes FixedRepeats(uint8_t byte, int copies) {
  BitWriter w;
  w.Header(5, true);
  w.PutFixedSymbol(byte);
  for (int i = 0; i < copies; ++i) {
    w.PutFixedSymbol(285);
    w.PutCode(0, 5);
  }
  w.PutFixedSymbol(256);
  return w.Bytes();
}

// --- Stored blocks -------------------------------------------------------

TEST(StoredBlock, EmptyFinalBlockDecodesToNothingWithOneEmptyWrite) {
  BitWriter w;
  w.StoredBlock({}, true);
  DecodeResult r;
  Decoded d = DecodeRecorded(w.Bytes(), &r);
  EXPECT_EQ(DecodeOk, r);
  EXPECT_TRUE(d.output.empty());
  EXPECT_EQ(std::vector<uint32_t>{0}, d.writes);
  EXPECT_EQ(3u, d.positionAfter);
}

TEST(StoredBlock, HeaderInsideAByteSkipsTheRestAndNoNlenIsRead) {
  BitWriter w;
  w.StoredBlock({'a', 'b'}, false);
  w.StoredBlock({'c'}, true);
  Bytes stream = w.Bytes();
  // 0x07 header nibble, LEN 2, "ab", 0x0F, LEN 1, "c": no complements.
  EXPECT_EQ((Bytes{0x07, 2, 0, 'a', 'b', 0x0F, 1, 0, 'c'}), stream);
  stream.push_back(0xEE);  // a byte behind the stream is not taken
  DecodeResult r;
  Decoded d = DecodeRecorded(stream, &r);
  EXPECT_EQ(DecodeOk, r);
  EXPECT_EQ((Bytes{'a', 'b', 'c'}), d.output);
  EXPECT_EQ(9u, d.positionAfter);
}

TEST(StoredBlock, OutputOfExactlyOneWindowGivesAFullWriteAndAnEmptyOne) {
  BitWriter w;
  w.StoredBlock(Bytes(16384, 'x'), false);
  w.StoredBlock(Bytes(16384, 'y'), true);
  DecodeResult r;
  Decoded d = DecodeRecorded(w.Bytes(), &r);
  EXPECT_EQ(DecodeOk, r);
  EXPECT_EQ((std::vector<uint32_t>{32768, 0}), d.writes);
}

// --- Block types ---------------------------------------------------------

TEST(BlockHeader, TypesZeroToFourAreBadBlocks) {
  for (uint32_t type = 0; type < 5; ++type) {
    for (bool final : {false, true}) {
      BitWriter w;
      w.Header(type, final);
      w.PutBits(0, 20);
      DecodeResult r;
      DecodeRecorded(w.Bytes(), &r);
      EXPECT_EQ(DecodeBadBlock, r) << type << final;
    }
  }
}

TEST(FixedBlock, TwoFixedBlocksAndTheByteBehindIsNotTaken) {
  BitWriter w;
  w.Header(5, false);
  for (char c : std::string("Hello")) w.PutFixedSymbol(uint8_t(c));
  w.PutFixedSymbol(256);
  w.Header(5, true);
  w.PutFixedSymbol('!');
  w.PutFixedSymbol(256);
  Bytes stream = w.Bytes();
  std::size_t length = stream.size();
  stream.push_back(0xAB);
  DecodeResult r;
  Decoded d = DecodeRecorded(stream, &r);
  EXPECT_EQ(DecodeOk, r);
  EXPECT_EQ(std::string("Hello!"), std::string(d.output.begin(), d.output.end()));
  EXPECT_EQ(length, d.positionAfter);
}

TEST(FixedBlock, CopyReachingBeforeTheOutputGivesZerosThenRepeats) {
  // 4 literals, then length 10 at distance 10.
  BitWriter w;
  w.Header(5, true);
  for (char c : std::string("abcd")) w.PutFixedSymbol(uint8_t(c));
  w.PutFixedSymbol(264);  // length 10, no extra bits
  w.PutCode(6, 5);        // distance code 6: base 9, 2 extra bits
  w.PutBits(1, 2);        // 9 + 1 = 10
  w.PutFixedSymbol(256);
  DecodeResult r;
  Decoded d = DecodeRecorded(w.Bytes(), &r);
  EXPECT_EQ(DecodeOk, r);
  EXPECT_EQ((Bytes{'a', 'b', 'c', 'd', 0, 0, 0, 0, 0, 0, 'a', 'b', 'c', 'd'}), d.output);
}

struct InvalidFixedCase {
  const char* what;
  uint32_t symbol;
  uint32_t distanceCode;
};

TEST(FixedBlock, InvalidSymbolsAndDistanceCodes) {
  const InvalidFixedCase cases[] = {
      {"literal/length symbol 286", 286, 0},
      {"literal/length symbol 287", 287, 0},
      {"distance code 30", 257, 30},
      {"distance code 31", 257, 31},
  };
  for (const InvalidFixedCase& c : cases) {
    BitWriter w;
    w.Header(5, true);
    w.PutFixedSymbol('a');
    w.PutFixedSymbol(c.symbol);
    if (c.symbol < 286) w.PutCode(c.distanceCode, 5);
    w.PutFixedSymbol(256);
    DecodeResult r;
    DecodeRecorded(w.Bytes(), &r);
    EXPECT_EQ(DecodeBadData, r) << c.what;
  }
}

TEST(FixedBlock, LongRepeatsAcrossTheWindowEnd) {
  // 'z' then 300 copies of length 258 at distance 1: 77,401 bytes, which
  // crosses the window end twice inside copies.
  DecodeResult r;
  Decoded d = DecodeRecorded(FixedRepeats('z', 300), &r);
  EXPECT_EQ(DecodeOk, r);
  EXPECT_EQ(Bytes(1 + 300 * 258, 'z'), d.output);
  EXPECT_EQ((std::vector<uint32_t>{32768, 32768, 1 + 300 * 258 - 65536}), d.writes);
}

// --- Dynamic blocks ------------------------------------------------------

// Code-length code of the hand-built dynamic blocks: symbols 0-14 get 4-bit
// codes, 15 to 18 the four 6-bit codes under the prefix 1111.
void CodeLengthCode(BitWriter& w) {
  uint32_t lengths[19] = {};
  for (int s = 0; s <= 14; ++s) lengths[s] = 4;
  lengths[15] = lengths[16] = lengths[17] = lengths[18] = 6;
  for (uint32_t i = 0; i < 19; ++i) w.PutBits(lengths[CodeLengthOrder[i]], 3);
}
// Canonical codes of the code-length code above.
void PutCodeLengthSymbol(BitWriter& w, uint32_t s) {
  if (s <= 14) w.PutCode(s, 4);
  else w.PutCode(0x3C + (s - 15), 6);  // 111100, 111101, 111110, 111111
}

void DynamicStart(BitWriter& w, uint32_t hlit, uint32_t hdist, bool final) {
  w.Header(6, final);
  w.PutBits(hlit, 5);
  w.PutBits(hdist, 5);
  w.PutBits(15, 4);  // all 19 code-length code lengths
  CodeLengthCode(w);
}

// n zero code lengths, in runs of code 18 where they are long enough.
void PutZeroLengths(BitWriter& w, uint32_t n) {
  while (n >= 11) {
    uint32_t run = n > 138 ? 138 : n;
    PutCodeLengthSymbol(w, 18);
    w.PutBits(run - 11, 7);
    n -= run;
  }
  for (; n > 0; --n) PutCodeLengthSymbol(w, 0);
}

// Literal/length code of 257 lengths: 'a' and 256 get 1 bit each, nothing
// else; then the distance lengths as given.
void TwoSymbolLiteralCode(BitWriter& w, uint32_t distanceLengths[], uint32_t nd) {
  PutZeroLengths(w, 'a');
  PutCodeLengthSymbol(w, 1);
  PutZeroLengths(w, 255 - 'a');
  PutCodeLengthSymbol(w, 1);  // 256
  for (uint32_t i = 0; i < nd; ++i) PutCodeLengthSymbol(w, distanceLengths[i]);
}

// Literal/length code of 258 lengths: 'a' 1 bit, 256 and 257 (length 3)
// 2 bits each; then one distance length.
void ThreeSymbolLiteralCode(BitWriter& w, uint32_t distanceLength) {
  PutZeroLengths(w, 'a');
  PutCodeLengthSymbol(w, 1);
  PutZeroLengths(w, 255 - 'a');
  PutCodeLengthSymbol(w, 2);  // 256
  PutCodeLengthSymbol(w, 2);  // 257
  PutCodeLengthSymbol(w, distanceLength);
}

TEST(DynamicBlock, LiteralsOnlyWithNoDistanceCodes) {
  BitWriter w;
  DynamicStart(w, 0, 0, true);
  uint32_t none[1] = {0};
  TwoSymbolLiteralCode(w, none, 1);
  w.PutCode(0, 1);  // 'a'
  w.PutCode(0, 1);  // 'a'
  w.PutCode(1, 1);  // end of block
  DecodeResult r;
  Decoded d = DecodeRecorded(w.Bytes(), &r);
  EXPECT_EQ(DecodeOk, r);
  EXPECT_EQ((Bytes{'a', 'a'}), d.output);
}

TEST(DynamicBlock, ALengthWithoutDistanceCodesIsBadData) {
  // Literal/length code: 'a' 1 bit, 256 2 bits, 257 2 bits.
  BitWriter w;
  DynamicStart(w, 1, 0, true);  // 258 literal/length codes
  ThreeSymbolLiteralCode(w, 0);  // the one distance length is 0
  w.PutCode(0, 1);            // 'a'
  w.PutCode(3, 2);            // symbol 257: a length
  w.PutBits(0, 16);
  DecodeResult r;
  DecodeRecorded(w.Bytes(), &r);
  EXPECT_EQ(DecodeBadData, r);
}

TEST(DynamicBlock, SingleOneBitDistanceCode) {
  for (bool otherPattern : {false, true}) {
    BitWriter w;
    DynamicStart(w, 1, 0, true);
    ThreeSymbolLiteralCode(w, 1);  // distance code 0 (distance 1): one 1-bit code
    w.PutCode(0, 1);            // 'a'
    w.PutCode(3, 2);            // length 3
    w.PutCode(otherPattern ? 1 : 0, 1);
    w.PutCode(2, 2);            // end of block
    DecodeResult r;
    Decoded d = DecodeRecorded(w.Bytes(), &r);
    if (otherPattern) {
      EXPECT_EQ(DecodeBadData, r);
    } else {
      EXPECT_EQ(DecodeOk, r);
      EXPECT_EQ(Bytes(4, 'a'), d.output);
    }
  }
}

struct HeaderCase {
  const char* what;
  uint32_t hlit, hdist;
  DecodeResult expected;
};

// A final dynamic block that is sound in everything but its counts: 'a' and
// 256 get 1 bit each, distance code 0 one bit, every other of the 257 + HLIT
// and 1 + HDIST lengths is 0. Data: 'a', end of block.
Bytes SoundBlockWithCounts(uint32_t hlit, uint32_t hdist) {
  BitWriter w;
  DynamicStart(w, hlit, hdist, true);  // all 19 code-length code lengths
  PutZeroLengths(w, 'a');
  PutCodeLengthSymbol(w, 1);  // 'a': 0
  PutZeroLengths(w, 255 - 'a');
  PutCodeLengthSymbol(w, 1);  // 256: 1
  PutZeroLengths(w, hlit);    // 257 to 256 + HLIT
  PutCodeLengthSymbol(w, 1);  // distance code 0: 0
  PutZeroLengths(w, hdist);   // distance codes 1 to HDIST
  w.PutCode(0, 1);  // 'a'
  w.PutCode(1, 1);  // end of block
  return w.Bytes();
}

// More than 286 literal/length or 30 distance codes are refused before any
// length is read, however sound the rest of the block is; the lengths of
// both codes go into one table of 286 + 30 entries, which the last cases
// would overrun.
TEST(DynamicBlock, TooManyCodesAreBadData) {
  const HeaderCase cases[] = {
      {"HLIT 29, HDIST 29: 286 + 30 lengths", 29, 29, DecodeOk},
      {"HLIT 30", 30, 0, DecodeBadData},
      {"HLIT 31", 31, 0, DecodeBadData},
      {"HDIST 30", 0, 30, DecodeBadData},
      {"HDIST 31", 0, 31, DecodeBadData},
      {"HLIT 29, HDIST 30: 286 + 31 lengths", 29, 30, DecodeBadData},
      {"HLIT 29, HDIST 31: 286 + 32 lengths", 29, 31, DecodeBadData},
      {"HLIT 30, HDIST 29: 287 + 30 lengths", 30, 29, DecodeBadData},
      {"HLIT 31, HDIST 31: 288 + 32 lengths", 31, 31, DecodeBadData},
  };
  for (const HeaderCase& c : cases) {
    DecodeResult r;
    Decoded d = DecodeRecorded(SoundBlockWithCounts(c.hlit, c.hdist), &r);
    EXPECT_EQ(c.expected, r) << c.what;
    EXPECT_EQ(c.expected == DecodeOk ? Bytes{'a'} : Bytes(), d.output) << c.what;
  }
}

TEST(DynamicBlock, RepeatsAtTheEndOfTheLengths) {
  // 257 + 1 lengths; the sequence ends with a repeat of zeros that ends
  // exactly at the last length, or one past it.
  for (bool onePast : {false, true}) {
    BitWriter w;
    DynamicStart(w, 0, 0, true);
    PutCodeLengthSymbol(w, 16);  // first: repeats length 0, three times
    w.PutBits(0, 2);
    for (int i = 3; i < 'a'; ++i) PutCodeLengthSymbol(w, 0);
    PutCodeLengthSymbol(w, 1);  // 'a'
    PutCodeLengthSymbol(w, 18);
    w.PutBits(138 - 11, 7);
    PutCodeLengthSymbol(w, 17);
    w.PutBits(7, 3);  // 10 zeros: up to 'a' + 148 = 245
    for (int i = 246; i < 256; ++i) PutCodeLengthSymbol(w, 0);
    PutCodeLengthSymbol(w, 1);  // 256
    PutCodeLengthSymbol(w, 17);  // the distance length and beyond
    w.PutBits(onePast ? 1 : 0, 3);  // 3 zeros: 2 or 3 past the end
    w.PutCode(0, 1);
    w.PutCode(1, 1);
    DecodeResult r;
    DecodeRecorded(w.Bytes(), &r);
    EXPECT_EQ(DecodeBadData, r) << onePast;
  }
}

TEST(DynamicBlock, RepeatEndingExactlyAtTheLastLengthIsAccepted) {
  BitWriter w;
  DynamicStart(w, 0, 2, true);  // 257 + 3 lengths
  for (int i = 0; i < 'a'; ++i) PutCodeLengthSymbol(w, 0);
  PutCodeLengthSymbol(w, 1);
  PutCodeLengthSymbol(w, 18);
  w.PutBits(138 - 11, 7);
  PutCodeLengthSymbol(w, 17);
  w.PutBits(7, 3);
  for (int i = 246; i < 256; ++i) PutCodeLengthSymbol(w, 0);
  PutCodeLengthSymbol(w, 1);  // 256
  PutCodeLengthSymbol(w, 17);  // exactly the 3 distance lengths
  w.PutBits(0, 3);
  w.PutCode(0, 1);
  w.PutCode(1, 1);
  DecodeResult r;
  Decoded d = DecodeRecorded(w.Bytes(), &r);
  EXPECT_EQ(DecodeOk, r);
  EXPECT_EQ(Bytes{'a'}, d.output);
}

// The lookup of a distance code looks at as many bits as the distance
// table's root has (here 6), even when the code found is shorter. At the end
// of a stream whose end-of-block code has 1 bit, those bits can reach into
// the byte behind the stream; that byte must still not be taken, wherever
// the stream's end falls in its last byte, whether the decoder reaches it
// near the end of its input or with more input behind.
TEST(DynamicBlock, ShortDistanceCodeBeforeTheEndTakesNoByteBehind) {
  for (uint32_t literals = 1; literals <= 8; ++literals) {
    for (uint32_t distanceCode : {0u, 1u}) {
      BitWriter w;
      DynamicStart(w, 1, 6, true);  // 258 literal/length codes, 7 distance codes
      PutZeroLengths(w, 'a');
      PutCodeLengthSymbol(w, 2);  // 'a': 10
      PutZeroLengths(w, 255 - 'a');
      PutCodeLengthSymbol(w, 1);  // 256: 0
      PutCodeLengthSymbol(w, 2);  // 257 (length 3): 11
      for (uint32_t length : {1, 2, 3, 4, 5, 6, 6}) PutCodeLengthSymbol(w, length);
      for (uint32_t i = 0; i < literals; ++i) w.PutCode(2, 2);
      w.PutCode(3, 2);  // length 3
      if (distanceCode == 0) w.PutCode(0, 1);  // distance 1
      else w.PutCode(2, 2);                    // distance 2
      w.PutCode(0, 1);  // end of block
      const Bytes stream = w.Bytes();
      Bytes expected(literals, 'a');
      const std::size_t distance = 1 + distanceCode;
      for (int i = 0; i < 3; ++i) {
        std::size_t at = expected.size();
        expected.push_back(at >= distance ? expected[at - distance] : 0);
      }
      for (uint32_t behind : {1u, 40u}) {
        Bytes file = stream;
        file.insert(file.end(), behind, 0xEE);
        DecodeResult r;
        Decoded d = DecodeRecorded(file, &r);
        SCOPED_TRACE(::testing::Message() << literals << " literals, distance code "
                                          << distanceCode << ", " << behind << " behind");
        EXPECT_EQ(DecodeOk, r);
        EXPECT_EQ(expected, d.output);
        EXPECT_EQ(stream.size(), d.positionAfter);
      }
    }
  }
}

TEST(DynamicBlock, OversubscribedCodeLengthCodeIsABadBlock) {
  BitWriter w;
  w.Header(6, true);
  w.PutBits(0, 5);
  w.PutBits(0, 5);
  w.PutBits(0, 4);  // 4 code-length code lengths: 18, 17, 16, 0
  w.PutBits(1, 3);
  w.PutBits(1, 3);
  w.PutBits(1, 3);
  w.PutBits(0, 3);
  w.PutBits(0, 16);
  DecodeResult r;
  DecodeRecorded(w.Bytes(), &r);
  EXPECT_EQ(DecodeBadBlock, r);
}

struct RepeatPastEndCase {
  uint32_t symbol;     // 16, 17 or 18
  uint32_t extraBits;  // width of its count field
  uint32_t base;       // the count of field value 0
  uint32_t left;       // lengths left when the repeat comes
};

// A repeat that ends the sequence: with the field value that makes it end at
// the last length the block decodes, with one more it would write a length
// behind the last one and is refused. The repeat comes after the literal/
// length code of TwoSymbolLiteralCode and a first distance length of 0, so
// that 16 repeats a 0 and the distance code stays empty.
TEST(DynamicBlock, RepeatWhoseCountFieldRunsOnePastTheLastLengthIsBadData) {
  const RepeatPastEndCase cases[] = {
      {16, 2, 3, 5},    // field 2 ends at the last length, 3 (all ones) one past
      {17, 3, 3, 9},    // field 6 or 7 (all ones)
      {18, 7, 11, 29},  // field 18 or 19
  };
  for (const RepeatPastEndCase& c : cases) {
    for (uint32_t past : {0u, 1u}) {
      BitWriter w;
      DynamicStart(w, 0, c.left, true);  // 257 + 1 + left lengths
      uint32_t firstDistance[1] = {0};
      TwoSymbolLiteralCode(w, firstDistance, 1);
      PutCodeLengthSymbol(w, c.symbol);
      w.PutBits(c.left - c.base + past, c.extraBits);  // the count field
      w.PutCode(0, 1);  // 'a'
      w.PutCode(1, 1);  // end of block
      DecodeResult r;
      Decoded d = DecodeRecorded(w.Bytes(), &r);
      SCOPED_TRACE(::testing::Message() << "symbol " << c.symbol << ", " << past << " past");
      EXPECT_EQ(past ? DecodeBadData : DecodeOk, r);
      EXPECT_EQ(past ? Bytes() : Bytes{'a'}, d.output);
    }
  }
}

struct NoDistanceCase {
  const char* what;
  uint32_t literals;  // 'a's before the length
  uint32_t hdist;     // HDIST + 1 distance lengths, all 0
  uint32_t padding;   // zero bytes behind the length code
};

// A block whose distance lengths are all 0 has no distance table at all; a
// length in it is refused without a lookup, both where the fast loop reaches
// the length (the buffer holds more than a length/distance pair behind it)
// and where the careful path does after the fast loop stopped at the end of
// the input.
TEST(DynamicBlock, ALengthWithoutDistanceCodesAfterManyLiteralsIsBadData) {
  const NoDistanceCase cases[] = {
      {"fast loop, one distance length", 200, 0, 32},
      {"fast loop, thirty distance lengths", 200, 29, 32},
      {"careful path at the end of the input", 200, 0, 0},
      {"careful path, thirty distance lengths", 200, 29, 0},
  };
  for (const NoDistanceCase& c : cases) {
    BitWriter w;
    DynamicStart(w, 1, c.hdist, true);  // 258 literal/length codes
    ThreeSymbolLiteralCode(w, 0);  // 'a' 0, 256 10, 257 11; first distance length 0
    PutZeroLengths(w, c.hdist);    // the other distance lengths
    for (uint32_t i = 0; i < c.literals; ++i) w.PutCode(0, 1);  // 'a'
    w.PutCode(3, 2);  // 257: length 3, no extra bits
    w.AlignToByte();
    for (uint32_t i = 0; i < c.padding; ++i) w.PutByte(0);
    DecodeResult r;
    Decoded d = DecodeRecorded(w.Bytes(), &r);
    EXPECT_EQ(DecodeBadData, r) << c.what;
    EXPECT_TRUE(d.writes.empty()) << c.what;
  }
}

// A code-length code whose lengths are all 0 has no codes: no code length
// can be read with it.
TEST(DynamicBlock, CodeLengthCodeWithoutCodesIsBadData) {
  for (uint32_t hclen : {0u, 15u}) {
    BitWriter w;
    w.Header(6, true);
    w.PutBits(0, 5);      // HLIT: 257 literal/length codes
    w.PutBits(0, 5);      // HDIST: 1 distance code
    w.PutBits(hclen, 4);  // 4 or 19 code-length code lengths
    for (uint32_t i = 0; i < hclen + 4; ++i) w.PutBits(0, 3);  // all 0
    for (int i = 0; i < 8; ++i) w.PutByte(0xFF);  // bits for a lookup
    DecodeResult r;
    DecodeRecorded(w.Bytes(), &r);
    EXPECT_EQ(DecodeBadData, r) << "HCLEN " << hclen;
  }
}

// A literal/length code whose lengths are all 0 has no codes, not even the
// end of block: the block's data cannot be decoded, whether or not there is
// a distance code.
TEST(DynamicBlock, LiteralLengthCodeWithoutCodesIsBadData) {
  for (uint32_t distanceLength : {0u, 1u}) {
    BitWriter w;
    DynamicStart(w, 0, 0, true);  // 257 literal/length codes, 1 distance code
    PutZeroLengths(w, 257);       // no literal/length code
    PutCodeLengthSymbol(w, distanceLength);  // distance code 0: none, or 1 bit
    for (int i = 0; i < 32; ++i) w.PutByte(0);  // bits for lookups
    DecodeResult r;
    DecodeRecorded(w.Bytes(), &r);
    EXPECT_EQ(DecodeBadData, r) << "distance length " << distanceLength;
  }
}

// --- Input ending and operations ----------------------------------------

TEST(Decode, StreamCutOffKeepsFullWindowsAndDropsThePartialOne) {
  Bytes stream = FixedRepeats('q', 200);
  stream.resize(stream.size() - 20);  // cut inside the block
  DecodeResult r;
  Decoded d = DecodeRecorded(stream, &r);
  EXPECT_EQ(DecodeBadData, r);
  EXPECT_EQ(std::vector<uint32_t>{32768}, d.writes);
}

TEST(Decode, TwoStreamsBackToBackWithPackedSizeZero) {
  BitWriter first;
  first.Header(5, true);
  for (char c : std::string("first")) first.PutFixedSymbol(uint8_t(c));
  first.PutFixedSymbol(256);
  BitWriter second;
  second.StoredBlock({'2', 'n', 'd'}, true);
  Bytes both = first.Bytes();
  Bytes tail = second.Bytes();
  both.insert(both.end(), tail.begin(), tail.end());
  TempFile file(both);
  Bytes out1(5), out2(3);
  StreamDecoder d1;
  EXPECT_EQ(1, d1.DecodeToMemory(out1.data(), out1.size(), file.Handle(), 0));
  StreamDecoder d2;
  EXPECT_EQ(1, d2.DecodeToMemory(out2.data(), out2.size(), file.Handle(), 0));
  EXPECT_EQ(std::string("first"), std::string(out1.begin(), out1.end()));
  EXPECT_EQ(std::string("2nd"), std::string(out2.begin(), out2.end()));
  EXPECT_EQ(both.size(), TellFile(file.Handle()));
}

TEST(Decode, MemorySinkNeverWritesPastItsRoom) {
  BitWriter w;
  w.StoredBlock(Bytes(100, 'm'), true);
  Decoded d = DecodeToMemoryOf(w.Bytes(), 60);  // exact-size heap block
  EXPECT_EQ(0, d.ok);
  EXPECT_EQ(Bytes(60, 'm'), d.output);
  d = DecodeToMemoryOf(w.Bytes(), 100);
  EXPECT_EQ(1, d.ok);
}

TEST(Decode, ToFileWithoutOutputConsumesTheStream) {
  BitWriter w;
  w.StoredBlock(Bytes(5000, 's'), true);
  Bytes stream = w.Bytes();
  stream.push_back(1);
  TempFile file(stream);
  StreamDecoder decoder;
  EXPECT_EQ(1, decoder.DecodeToFile(InvalidFile, file.Handle(), 0));
  EXPECT_EQ(stream.size() - 1, TellFile(file.Handle()));
}

TEST(Decode, InvalidSourceReadsNothing) {
  StreamDecoder decoder;
  Bytes out(4);
  EXPECT_EQ(0, decoder.DecodeToMemory(out.data(), 4, InvalidFile, 0));
  EXPECT_EQ(0, decoder.DecodeToFile(InvalidFile, InvalidFile, 7));
}

TEST(Decode, NoMemoryForTheWindowOrATable) {
  BitWriter w;
  w.Header(5, true);
  w.PutFixedSymbol('x');
  w.PutFixedSymbol(256);
  for (unsigned n : {1u, 2u, 3u, 4u}) {  // buffer, window, fixed tables
    TempFile file(w.Bytes());
    StreamDecoder decoder;
    RecordingSink sink;
    FailNthAllocation(n);
    int opened = decoder.OpenSource(file.Handle(), 0);
    DecodeResult r = DecodeBadData;
    if (opened) {
      decoder.sink = &sink;
      r = decoder.DecodeStream();
    }
    FailNthAllocation(0);
    if (n == 1) EXPECT_EQ(0, opened);
    else EXPECT_EQ(DecodeNoMemory, r) << n;
  }
}

// --- Packed-size limit and volume switch --------------------------------

TEST(ByteSource, PackedSizeBoundsTheRefills) {
  Bytes data(8000, 'p');
  TempFile file(data);
  StreamDecoder decoder;
  ASSERT_EQ(1, decoder.OpenSource(file.Handle(), 4096 + 904));
  VolumeBytesLeft = 100000;
  decoder.RefillInput();
  EXPECT_EQ(4096u, decoder.inputAvail);
  EXPECT_EQ(904u, decoder.packedRemaining);
  decoder.inputAvail = 0;
  decoder.RefillInput();
  EXPECT_EQ(904u, decoder.inputAvail);
  EXPECT_EQ(0u, decoder.packedRemaining);
  EXPECT_EQ(100000u - 5000u, VolumeBytesLeft);
  decoder.inputAvail = 0;  // consumed all
  decoder.CloseSource();
  EXPECT_EQ(5000u, TellFile(file.Handle()));
}

TEST(ByteSource, VolumeEndingInsideARequestSwitchesToTheNextVolume) {
  // 100 bytes left in this volume, the rest of the request from the next.
  Bytes first(100, 1), second(5000, 2);
  TempFile one(first), two(second);
  NextVolumes = {two.Handle()};
  NextVolumeCalls = 0;
  VolumeBytesLeft = 100;
  StreamDecoder decoder;
  ASSERT_EQ(1, decoder.OpenSource(one.Handle(), 10000));
  decoder.RefillInput();
  EXPECT_EQ(1, NextVolumeCalls);
  EXPECT_EQ(4096u, decoder.inputAvail);
  EXPECT_EQ(1, decoder.inputBuffer[99]);
  EXPECT_EQ(2, decoder.inputBuffer[100]);
  EXPECT_EQ(uint32_t(-3996), VolumeBytesLeft);  // the stub sets no new size
  EXPECT_EQ(two.Handle(), decoder.sourceFile);
  decoder.inputAvail = 0;
  decoder.CloseSource();
}

TEST(ByteSource, GiveUpAbandonsTheDecodeAndReleasesEverything) {
  // A limited stream whose volume ends early, and no next volume.
  BitWriter w;
  w.Header(6, true);  // a dynamic block: its tables are live when input stops
  DynamicStart(w, 0, 0, true);
  Bytes stream = w.Bytes();
  TempFile file(stream);
  NextVolumes.clear();
  NextVolumeCalls = 0;
  StreamDecoder decoder;
  Bytes out(10);
  EXPECT_EQ(0, decoder.DecodeToMemory(out.data(), out.size(), file.Handle(),
                                      uint32_t(stream.size()) + 50));
  EXPECT_EQ(1, NextVolumeCalls);
  EXPECT_EQ(nullptr, decoder.inputBuffer);
}

}  // namespace
