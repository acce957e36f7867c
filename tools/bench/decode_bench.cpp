// Decode throughput of our stream decoder against zlib's inflate on the same
// codes: each corpus file is compressed by zlib (raw deflate) and re-emitted
// in our format, so both decoders decode identical Huffman codes and matches.
// The corpus (at least 20 MB of text and binaries from this machine) is built
// here. Our decoder reads its streams through the file primitives from a
// memory-backed file, as the setup program reads its data file; zlib reads
// from memory. Both write to memory.
//
// Also reports the peak memory of one decode: the input buffer, the window
// and the most table entries alive at once, in the 32-bit program's sizes.
//
// Usage: decode_bench [corpus MB] [rounds]
#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "decompress/huffman_table.h"
#include "decompress/stream_decoder.h"
#include "base/volume_state.h"
#include "streamenc/stream_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Sample {
  std::string path;
  Bytes data;
  Bytes stream;
  Bytes rawDeflate;
};

// Half text (documentation), half binaries (libraries), up to the total.
std::vector<Sample> BuildCorpus(size_t totalBytes) {
  std::vector<std::string> text, binary;
  ListFiles("/usr/share/doc", &text, 20000);
  ListFiles("/usr/share/common-licenses", &text, 20000);
  ListFiles("/usr/lib/x86_64-linux-gnu", &binary, 20000);
  std::vector<Sample> corpus;
  size_t textBytes = 0, binaryBytes = 0;
  size_t ti = 0, bi = 0;
  while (textBytes + binaryBytes < totalBytes && (ti < text.size() || bi < binary.size())) {
    bool takeText = (textBytes <= binaryBytes && ti < text.size()) || bi >= binary.size();
    const std::string& path = takeText ? text[ti++] : binary[bi++];
    Sample s;
    s.path = path;
    if (!ReadWhole(path, &s.data) || s.data.empty()) continue;
    (takeText ? textBytes : binaryBytes) += s.data.size();
    corpus.push_back(std::move(s));
  }
  std::printf("corpus: %zu files, %.1f MB text, %.1f MB binaries\n", corpus.size(),
              textBytes / 1e6, binaryBytes / 1e6);
  return corpus;
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  size_t megabytes = argc > 1 ? size_t(std::atoi(argv[1])) : 24;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
  std::vector<Sample> corpus = BuildCorpus(megabytes << 20);
  size_t total = 0, packed = 0;
  Bytes allStreams;
  for (Sample& s : corpus) {
    EncodedStream e = EncodeStreamWithDeflate(s.data.data(), s.data.size(), 9);
    s.stream = std::move(e.stream);
    s.rawDeflate = std::move(e.rawDeflate);
    total += s.data.size();
    packed += s.stream.size();
    allStreams.insert(allStreams.end(), s.stream.begin(), s.stream.end());
  }
  std::printf("unpacked %.1f MB, packed %.1f MB (%.1f%%)\n", total / 1e6, packed / 1e6,
              100.0 * packed / total);

  int fd = memfd_create("streams", 0);
  if (fd < 0 || write(fd, allStreams.data(), allStreams.size()) != ssize_t(allStreams.size())) {
    std::perror("memfd");
    return 1;
  }
  Bytes out;
  double oursBest = 1e9, zlibBest = 1e9;
  std::vector<double> ratios;
  // Time of all rounds for files under 32 KB and for the others: each
  // decode has costs of its own (allocations, reads, table building) that
  // weigh most on small files.
  double oursSmall = 0, oursLarge = 0, zlibSmall = 0, zlibLarge = 0;  // of each round's throughputs, ours to zlib's
  for (int round = 0; round < rounds; ++round) {
    // The two decoders take turns file by file, so that both see the same
    // load of the machine. Ours reads the streams back to back from one
    // file: each decode with packed size 0 leaves the file at the next
    // stream's first byte.
    lseek(fd, 0, SEEK_SET);
    HuffmanEntriesPeak = 0;
    double oursTotal = 0, zlibTotal = 0;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
      const Sample& s = corpus[i];
      out.resize(s.data.size());
      // Which one goes first alternates, so that neither finds the other's
      // output (or the original) in the cache more often.
      for (int turn = 0; turn < 2; ++turn) {
        bool oursNow = (turn == 0) == (i % 2 == 0);
        auto start = std::chrono::steady_clock::now();
        if (oursNow) {
          StreamDecoder decoder;
          if (!decoder.DecodeToMemory(out.data(), out.size(), fd, 0) ||
              std::memcmp(out.data(), s.data.data(), s.data.size()) != 0) {
            std::fprintf(stderr, "our decode of %s failed\n", s.path.c_str());
            return 1;
          }
          oursTotal += Seconds(start);
          (s.data.size() < 32768 ? oursSmall : oursLarge) += Seconds(start);
        } else {
          z_stream z = {};
          inflateInit2(&z, -15);
          z.next_in = const_cast<Bytes::value_type*>(s.rawDeflate.data());
          z.avail_in = uInt(s.rawDeflate.size());
          z.next_out = out.data();
          z.avail_out = uInt(out.size());
          int r = inflate(&z, Z_FINISH);
          inflateEnd(&z);
          if (r != Z_STREAM_END || std::memcmp(out.data(), s.data.data(), s.data.size()) != 0) {
            std::fprintf(stderr, "zlib decode of %s failed\n", s.path.c_str());
            return 1;
          }
          zlibTotal += Seconds(start);
          (s.data.size() < 32768 ? zlibSmall : zlibLarge) += Seconds(start);
        }
      }
    }
    oursBest = std::min(oursBest, oursTotal);
    zlibBest = std::min(zlibBest, zlibTotal);
    ratios.push_back(zlibTotal / oursTotal);
  }
  close(fd);

  double ours = total / 1e6 / oursBest, theirs = total / 1e6 / zlibBest;
  std::sort(ratios.begin(), ratios.end());
  std::printf("ours: %.1f MB/s  zlib inflate: %.1f MB/s (best of %d rounds)\n", ours, theirs,
              rounds);
  std::printf("ratio ours/zlib: median %.3f, lowest %.3f, highest %.3f\n",
              ratios[ratios.size() / 2], ratios.front(), ratios.back());
  std::printf("ratio over all rounds: files under 32 KB %.3f, larger files %.3f\n",
              zlibSmall / oursSmall, zlibLarge / oursLarge);
  // Peak memory of one decode in the 32-bit program: input buffer, window and
  // the most table entries alive at once (8 bytes each there).
  uint32_t peakEntries = HuffmanEntriesPeak;
  std::printf("peak of one decode: %u table entries; 32-bit program: %u + %u + %u = %u bytes\n",
              peakEntries, InputBufferSize, WindowSize, peakEntries * 8,
              InputBufferSize + WindowSize + peakEntries * 8);
  return 0;
}
