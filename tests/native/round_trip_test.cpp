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
#include "package/file_io.h"
#include "streamenc/stream_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool ReadFile(const std::string& path, Bytes* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Writes the streams back to back (with a trailing byte) and decodes them in
// order, each with packed size 0 or its exact packed size.
void RoundTrip(const std::vector<Bytes>& contents, const std::vector<Bytes>& streams,
               bool limited) {
  char name[] = "/tmp/round-trip-XXXXXX";
  int fd = mkstemp(name);
  unlink(name);
  for (const Bytes& s : streams) ASSERT_EQ(ssize_t(s.size()), write(fd, s.data(), s.size()));
  ASSERT_EQ(1, write(fd, "!", 1));
  lseek(fd, 0, SEEK_SET);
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

}  // namespace
