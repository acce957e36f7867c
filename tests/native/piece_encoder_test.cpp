// Tests of the encoders fed in pieces: for every kind of data and every way
// of cutting it, the stream must be the one the whole-buffer functions make,
// and the data held inside must stay bounded.
#include "streamenc/piece_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sample_bytes.h"
#include "streamenc/stream_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Text-like bytes: lines of words from a vocabulary of a few hundred, so
// zlib makes dynamic blocks with matches of many lengths and distances.
Bytes TextBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::string> words;
  for (int i = 0; i < 300; ++i) {
    std::string word;
    int length = 2 + int(random() % 9);
    for (int j = 0; j < length; ++j) word += char('a' + random() % 26);
    words.push_back(word);
  }
  Bytes bytes;
  bytes.reserve(size + 16);
  while (bytes.size() < size) {
    const std::string& word = words[random() % words.size()];
    bytes.insert(bytes.end(), word.begin(), word.end());
    bytes.push_back(random() % 12 == 0 ? '\n' : ' ');
  }
  bytes.resize(size);
  return bytes;
}

// Stretches of text, noise (which zlib stores), zeros and a short pattern
// (fixed blocks), each of a random length up to 200000.
Bytes MixedBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes;
  while (bytes.size() < size) {
    size_t length = 1 + random() % 200000;
    Bytes part;
    switch (random() % 4) {
      case 0: part = TextBytes(length, random()); break;
      case 1: part = RandomBytes(length, random()); break;
      case 2: part.assign(length, 0); break;
      default:
        for (size_t i = 0; i < length; ++i) part.push_back(uint8_t("ab"[i % 2]));
    }
    bytes.insert(bytes.end(), part.begin(), part.end());
  }
  bytes.resize(size);
  return bytes;
}

struct Data {
  std::string name;
  Bytes bytes;
};

std::vector<Data> DataKinds() {
  return {
      {"empty", {}},
      {"one byte", {'x'}},
      {"65535 random bytes", RandomBytes(65535, 1)},
      {"65536 random bytes", RandomBytes(65536, 2)},
      {"3 * 65535 text bytes", TextBytes(3 * 65535, 3)},
      {"32768 zeros", Bytes(32768, 0)},
      {"1.5 MB of zeros", Bytes(1500000, 0)},
      {"3 MB random", RandomBytes(3000000, 4)},
      {"3 MB text", TextBytes(3000000, 5)},
      {"5 MB mixed", MixedBytes(5000000, 6)},
  };
}

// The piece sizes of one way of cutting size bytes.
using Split = std::vector<size_t> (*)(size_t size);

std::vector<size_t> Pieces(size_t size, size_t piece) {
  std::vector<size_t> pieces;
  for (size_t at = 0; at < size; at += piece) {
    pieces.push_back(std::min(piece, size - at));
  }
  return pieces;
}

// Random sizes from 0 to limit, so empty pieces come too.
std::vector<size_t> RandomPieces(size_t size, size_t limit, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<size_t> pieces;
  for (size_t at = 0; at < size;) {
    size_t piece = std::min<size_t>(random() % (limit + 1), size - at);
    pieces.push_back(piece);
    at += piece;
  }
  return pieces;
}

// Each piece ends one to 262 bytes short of a multiple of 32768 or 65535:
// where zlib's window slides and where its stored blocks end at level 0.
std::vector<size_t> ShortOfBoundaries(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<size_t> pieces;
  size_t at = 0;
  for (size_t k = 1;; ++k) {
    size_t unit = k % 2 ? 32768 : 65535;
    size_t end = (at / unit + 1) * unit;
    if (end <= at + 262) end += unit;
    end -= 1 + random() % 262;
    if (end >= size) break;
    pieces.push_back(end - at);
    at = end;
  }
  pieces.push_back(size - at);
  return pieces;
}

struct SplitCase {
  const char* name;
  Split split;
  size_t maxSize;  // larger inputs are not cut this way (test time)
};

const SplitCase Splits[] = {
    {"whole", [](size_t size) { return std::vector<size_t>{size}; }, SIZE_MAX},
    {"1-byte pieces", [](size_t size) { return Pieces(size, 1); }, 200000},
    {"pieces of 1000",
     [](size_t size) { return Pieces(size, 1000); }, 3100000},
    {"pieces of 32767",
     [](size_t size) { return Pieces(size, 32767); }, SIZE_MAX},
    {"pieces of 32768",
     [](size_t size) { return Pieces(size, 32768); }, SIZE_MAX},
    {"pieces of 65535",
     [](size_t size) { return Pieces(size, 65535); }, SIZE_MAX},
    {"pieces of 65536",
     [](size_t size) { return Pieces(size, 65536); }, SIZE_MAX},
    {"pieces of 4 MB",
     [](size_t size) { return Pieces(size, 4 << 20); }, SIZE_MAX},
    {"random pieces up to 300000",
     [](size_t size) { return RandomPieces(size, 300000, 7); }, SIZE_MAX},
    {"random pieces up to 100",
     [](size_t size) { return RandomPieces(size, 100, 8); }, 1000000},
    {"pieces short of unit boundaries",
     [](size_t size) { return ShortOfBoundaries(size, 9); }, SIZE_MAX},
};

// Feeds the pieces, checking streamBytes() against what came out, and
// returns the whole stream.
template <typename Encoder>
Bytes FeedPieces(Encoder& encoder, const Bytes& data,
                 const std::vector<size_t>& pieces) {
  Bytes stream;
  size_t at = 0;
  for (size_t piece : pieces) {
    encoder.Feed(data.data() + at, piece, &stream);
    at += piece;
    EXPECT_EQ(stream.size(), encoder.streamBytes());
  }
  EXPECT_EQ(at, data.size());
  encoder.Finish(&stream);
  EXPECT_EQ(stream.size(), encoder.streamBytes());
  return stream;
}

// Checks that an encoder from makeEncoder() fed data in pieces of every
// split makes the expected stream.
template <typename MakeEncoder>
void ExpectEverySplit(const Data& data, const Bytes& expected,
                      MakeEncoder makeEncoder, const std::string& what) {
  for (const SplitCase& split : Splits) {
    if (data.bytes.size() > split.maxSize) continue;
    auto encoder = makeEncoder();
    Bytes stream =
        FeedPieces(*encoder, data.bytes, split.split(data.bytes.size()));
    EXPECT_TRUE(stream == expected)
        << data.name << ", " << what << split.name;
  }
}

TEST(PieceEncoder, MakesTheWholeBufferStreamForEverySplit) {
  for (const Data& data : DataKinds()) {
    ExpectEverySplit(
        data, EncodeStream(data.bytes.data(), data.bytes.size()),
        [] { return std::make_unique<PieceEncoder>(); }, "");
  }
}

TEST(PieceEncoder, MakesTheWholeBufferStreamAtEveryLevel) {
  // Level 0 makes stored blocks as long as the input at hand allows: zlib
  // given the pieces as they come would cut them elsewhere.
  const Data inputs[] = {{"1.5 MB mixed", MixedBytes(1500000, 10)},
                         {"2 * 65535 text bytes", TextBytes(2 * 65535, 13)}};
  for (const Data& data : inputs) {
    for (int level : {-1, 0, 1, 4, 6, 9}) {
      ExpectEverySplit(
          data, EncodeStream(data.bytes.data(), data.bytes.size(), level),
          [level] { return std::make_unique<PieceEncoder>(level); },
          "level " + std::to_string(level) + ", ");
    }
  }
}

TEST(StoredPieces, MakeTheWholeBufferStreamForEverySplit) {
  for (const Data& data : DataKinds()) {
    ExpectEverySplit(
        data, StoredStream(data.bytes.data(), data.bytes.size()),
        [] { return std::make_unique<StoredPieces>(); }, "");
  }
}

TEST(PieceEncoder, HoldsABoundedAmountWhateverTheInputSize) {
  // 64 MB of each kind in pieces of 1 MB; the stream is not kept.
  const size_t piece = 1 << 20;
  const size_t bound = 3 << 20;
  for (const char* kind : {"random", "zeros", "text"}) {
    Bytes data = std::string(kind) == "random" ? RandomBytes(piece, 11)
                 : std::string(kind) == "zeros"
                     ? Bytes(piece, 0)
                     : TextBytes(piece, 12);
    PieceEncoder encoder;
    size_t most = 0;
    uint64_t streamed = 0;
    for (int i = 0; i < 64; ++i) {
      Bytes out;
      encoder.Feed(data.data(), data.size(), &out);
      streamed += out.size();
      most = std::max(most, encoder.heldBytes());
      // No more than the piece and what was held before comes out at once.
      EXPECT_LE(out.size(), piece + bound) << kind;
    }
    Bytes out;
    encoder.Finish(&out);
    streamed += out.size();
    EXPECT_EQ(streamed, encoder.streamBytes()) << kind;
    EXPECT_LE(most, bound) << kind;
  }
}

}  // namespace
