// Encoder and decoder together over real files: every stream the encoder
// writes decodes to the original bytes, and the decode leaves the file just
// after the stream.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "decompress/stream_decoder.h"
#include "base/file_io.h"
#include "streamenc/stream_encoder.h"
#include "streamenc/stream_writer.h"
#include "support/buffered_decodes.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool ReadFile(const std::string& path, Bytes* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// An open, already unlinked temporary file holding the bytes, positioned
// at its start.
int FileHolding(const Bytes& bytes) {
  char name[] = "/tmp/round-trip-XXXXXX";
  int fd = mkstemp(name);
  unlink(name);
  EXPECT_EQ(ssize_t(bytes.size()), write(fd, bytes.data(), bytes.size()));
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// Writes the streams back to back (with a trailing byte) and decodes them in
// order, each with packed size 0 or its exact packed size.
void RoundTrip(const std::vector<Bytes>& contents, const std::vector<Bytes>& streams,
               bool limited) {
  Bytes file;
  for (const Bytes& s : streams) file.insert(file.end(), s.begin(), s.end());
  file.push_back('!');
  int fd = FileHolding(file);
  uint32_t at = 0;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    // A block of its own even for no bytes, as the loader allocates it.
    Bytes out(contents[i].size() + 1);
    StreamDecoder decoder;
    EXPECT_EQ(1, decoder.DecodeToMemory(out.data(), contents[i].size(), FileHandle(fd),
                                        limited ? uint32_t(streams[i].size()) : 0))
        << i;
    out.pop_back();
    EXPECT_TRUE(out == contents[i]) << i;
    at += uint32_t(streams[i].size());
    EXPECT_EQ(at, TellFile(FileHandle(fd))) << i;
  }
  close(fd);
}

std::vector<Bytes> Samples() {
  std::vector<Bytes> samples;
  for (const char* path :
       {"/usr/share/common-licenses/GPL-3", "/usr/bin/bash", "/etc/services",
        "/usr/lib/x86_64-linux-gnu/libz.so.1"}) {
    Bytes b;
    if (ReadFile(path, &b)) samples.push_back(b);
  }
  std::mt19937 random(7);
  Bytes noise(100000);
  for (uint8_t& b : noise) b = uint8_t(random());
  samples.push_back(noise);
  samples.push_back(Bytes(200000, 'z'));
  samples.push_back(Bytes());
  samples.push_back(Bytes{42});
  return samples;
}

TEST(RoundTrip, RealFilesAtEveryLevelBackToBack) {
  std::vector<Bytes> contents = Samples();
  ASSERT_GE(contents.size(), 6u);
  for (int level : {1, 6, 9}) {
    std::vector<Bytes> streams;
    for (const Bytes& c : contents) streams.push_back(EncodeStream(c.data(), c.size(), level));
    RoundTrip(contents, streams, false);
    RoundTrip(contents, streams, true);
  }
}

TEST(RoundTrip, StoredStreams) {
  std::vector<Bytes> contents = Samples();
  std::vector<Bytes> streams;
  for (const Bytes& c : contents) streams.push_back(StoredStream(c.data(), c.size()));
  RoundTrip(contents, streams, false);
  RoundTrip(contents, streams, true);
}

// Matches of every kind of distance: overlapping ones that repeat a short
// pattern, ones that reach back 32,768 bytes or before the first byte of the
// output (zeros), and ones just after the window has wrapped whose source
// starts at the window's end and continues at its start, with lengths both
// shorter and longer than the part before the wrap. The expected output is
// expanded here byte by byte.
struct Planned {
  std::vector<Symbol> symbols;
  Bytes output;

  void Literal(uint8_t byte) {
    symbols.push_back(LiteralSymbol(byte));
    output.push_back(byte);
  }
  void Match(uint32_t length, uint32_t distance) {
    symbols.push_back(MatchSymbol(int(length), int(distance)));
    for (uint32_t i = 0; i < length; ++i) {
      std::size_t at = output.size();
      output.push_back(at >= distance ? output[at - distance] : 0);
    }
  }
};

// The planned symbols as one final fixed block.
Bytes FixedStream(const Planned& plan) {
  StreamWriter writer;
  writer.FixedBlock(plan.symbols, true);
  return writer.bytes();
}

Planned RandomMatches(uint32_t seed, std::size_t size) {
  std::mt19937 random(seed);
  auto Pick = [&](uint32_t low, uint32_t high) {
    return std::uniform_int_distribution<uint32_t>(low, high)(random);
  };
  Planned plan;
  const Bytes& out = plan.output;
  while (out.size() < size) {
    uint32_t inWindow = uint32_t(out.size() % 32768);
    uint32_t kind = Pick(0, 9);
    if (kind < 3) {
      plan.Literal(uint8_t(Pick(0, 3) == 0 ? Pick(0, 255) : 'a' + Pick(0, 3)));
      continue;
    }
    uint32_t distance;
    if (out.size() > 32768 && inWindow < 300 && kind < 6) {
      distance = inWindow + Pick(1, 24);  // source across the window's start
    } else if (kind < 6) {
      distance = Pick(1, 9);  // a short repeating pattern
    } else if (kind == 6) {
      distance = 32768 - Pick(0, 8);  // the farthest reach
    } else {
      distance = Pick(1, 32768);
    }
    plan.Match(Pick(0, 3) == 0 ? Pick(3, 258) : Pick(3, 12), distance);
  }
  plan.symbols.push_back(EndSymbol());
  return plan;
}

TEST(RoundTrip, MatchesOfEveryDistanceAndAcrossTheWindowStart) {
  std::vector<Bytes> contents, streams;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    Planned plan = RandomMatches(seed, 150000 + seed * 9000);
    streams.push_back(FixedStream(plan));
    contents.push_back(plan.output);
  }
  RoundTrip(contents, streams, false);
  RoundTrip(contents, streams, true);
}

// Codes of 15 bits on the symbols with the most extra bits: lengths of 227
// to 257 (5 extra bits) and distances from 24,577 (13 extra bits), so that a
// length with its extra bits takes 20 bits and a distance 28, more than a
// 32-bit bit buffer holds at once.
TEST(RoundTrip, LongCodesWithTheMostExtraBits) {
  // Complete codes: literals of 9 bits, the lengths 3 to 15 (symbols 257
  // to 269) of 2 to 14 bits, and 15 bits for the end of block and symbol
  // 284; distance codes 0 to 13 of 1 to 14 bits, codes 28 and 29 of 15.
  std::vector<uint8_t> litlenLengths(286, 0), distLengths(30, 0);
  for (int s = 0; s < 256; ++s) litlenLengths[s] = 9;
  for (int k = 0; k < 13; ++k) litlenLengths[257 + k] = uint8_t(2 + k);
  litlenLengths[256] = litlenLengths[284] = 15;
  for (int d = 0; d < 14; ++d) distLengths[d] = uint8_t(1 + d);
  distLengths[28] = distLengths[29] = 15;

  std::mt19937 random(17);
  Planned plan;
  while (plan.output.size() < 120000) {
    for (int i = 0; i < 3; ++i) plan.Literal(uint8_t(random()));
    uint32_t length = 227 + random() % 31;
    plan.Match(length, 24577 + random() % 8192);
  }
  plan.symbols.push_back(EndSymbol());
  StreamWriter writer;
  writer.DynamicBlock(litlenLengths, distLengths, plan.symbols, true);
  RoundTrip({plan.output}, {writer.bytes()}, false);
  RoundTrip({plan.output}, {writer.bytes()}, true);
}

// Input that arrives a few bytes at a time never fills the decoder's buffer
// enough for a whole length/distance pair: every code is then decoded byte
// by byte at the buffer's end, and the output is the same.
TEST(RoundTrip, InputInSmallPieces) {
  std::vector<Bytes> contents = Samples();
  contents.push_back(RandomMatches(3, 70000).output);
  for (const Bytes& content : contents) {
    Bytes stream = EncodeStream(content.data(), content.size(), 9);
    for (std::size_t piece : {1, 7, 15}) {
      BufferedDecode decoded = DecodeInPieces(stream.data(), stream.size(), piece);
      EXPECT_EQ(DecodeOk, decoded.result) << piece;
      EXPECT_TRUE(decoded.output == content) << piece;
    }
  }
}

// The decoder reads 4096 bytes at a time; wherever the ends of its buffer
// fall in a stream, the output and the bytes it takes are the same.
TEST(RoundTrip, BufferEndsAnywhereInTheStream) {
  Bytes text;
  ASSERT_TRUE(ReadFile("/usr/share/common-licenses/GPL-3", &text));
  Planned plan = RandomMatches(11, 40000);
  const std::vector<std::pair<Bytes, Bytes>> cases = {
      {text, EncodeStream(text.data(), text.size(), 9)}, {plan.output, FixedStream(plan)}};
  std::vector<uint32_t> firstReads;
  for (uint32_t k = 0; k <= 40; ++k) firstReads.push_back(k);
  for (uint32_t k = 4050; k <= 4096; ++k) firstReads.push_back(k);
  for (const auto& [content, stream] : cases) {
    Bytes file = stream;
    file.insert(file.end(), 20, 0xFF);
    int fd = FileHolding(file);
    for (uint32_t firstRead : firstReads) {
      lseek(fd, 0, SEEK_SET);
      BufferedDecode decoded = DecodeWithFirstRead(FileHandle(fd), firstRead);
      EXPECT_EQ(DecodeOk, decoded.result) << firstRead;
      EXPECT_TRUE(decoded.output == content) << firstRead;
      EXPECT_EQ(stream.size(), decoded.taken) << firstRead;
    }
    close(fd);
  }
}

}  // namespace
