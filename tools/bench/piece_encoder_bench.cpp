// Throughput of the stream encoder fed in pieces, against zlib's deflate
// alone at the same level on the same pieces: the rest of the encoder
// (parsing zlib's blocks, writing them again, copying) should cost little
// next to zlib. Also with the file checksum taken over each piece, as the
// building tool does. Inputs of random bytes, zeros and text (the headers
// of 2 KB or more under /usr/include, repeated if they are fewer).
//
// Usage: piece_encoder_bench [MB per input, 64] [rounds, 3]
// Build: scripts/bench.sh builds the tree; then
//   cmake --build build-bench-g++ --target piece_encoder_bench
#include <time.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/checksum.h"
#include "bench/bench_files.h"
#include "streamenc/piece_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t Piece = 1 << 20;

Bytes TextInput(size_t size) {
  std::vector<std::string> paths;
  ListFiles("/usr/include", &paths, 100000);
  Bytes headers, file;
  for (const std::string& path : paths) {
    if (headers.size() >= size) break;
    if (path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0 &&
        ReadWhole(path, &file)) {
      headers.insert(headers.end(), file.begin(), file.end());
    }
  }
  if (headers.empty()) headers.assign({'n', 'o', ' ', 't', 'e', 'x', 't', '\n'});
  Bytes text;
  while (text.size() < size) {
    text.insert(text.end(), headers.begin(),
                headers.begin() + std::min(headers.size(), size - text.size()));
  }
  return text;
}

// Processor time of this process: on a busy machine it still measures the
// work, where the wall clock would measure the other processes too.
double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// zlib alone with the encoder's parameters; returns the compressed size.
size_t DeflateOnly(const Bytes& data) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    std::abort();
  }
  Bytes out(Piece);
  size_t total = 0;
  for (size_t at = 0;;) {
    size_t n = std::min(Piece, data.size() - at);
    z.next_in = const_cast<Bytef*>(data.data() + at);
    z.avail_in = uInt(n);
    at += n;
    int flush = at == data.size() ? Z_FINISH : Z_NO_FLUSH;
    int result;
    do {
      z.next_out = out.data();
      z.avail_out = uInt(out.size());
      result = deflate(&z, flush);
      total += out.size() - z.avail_out;
    } while (z.avail_out == 0 && result != Z_STREAM_END);
    if (flush == Z_FINISH) break;
  }
  deflateEnd(&z);
  return total;
}

// The encoder on the same pieces, the stream dropped after each piece;
// returns the stream's size.
size_t Encode(const Bytes& data, bool checksum, uint32_t* sum) {
  PieceEncoder encoder;
  Bytes out;
  uint32_t value = 0;
  for (size_t at = 0; at < data.size(); at += Piece) {
    size_t n = std::min(Piece, data.size() - at);
    if (checksum) value = ComputeChecksum(data.data() + at, uint32_t(n), value);
    out.clear();
    encoder.Feed(data.data() + at, n, &out);
  }
  out.clear();
  encoder.Finish(&out);
  *sum = value;
  return size_t(encoder.streamBytes());
}

}  // namespace

int main(int argc, char** argv) {
  size_t megabytes = argc > 1 ? size_t(std::atoi(argv[1])) : 64;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  size_t size = megabytes << 20;
  struct Input {
    const char* name;
    Bytes data;
  } inputs[] = {{"random", Bytes(size)}, {"zeros", Bytes(size, 0)},
                {"text", TextInput(size)}};
  std::mt19937 random(1);
  for (uint8_t& b : inputs[0].data) b = uint8_t(random());

  for (const Input& input : inputs) {
    double zlibBest = 1e30, encoderBest = 1e30, checksumBest = 1e30;
    size_t deflated = 0, stream = 0;
    uint32_t sum = 0;
    for (int round = 0; round < rounds; ++round) {
      double start = CpuSeconds();
      deflated = DeflateOnly(input.data);
      zlibBest = std::min(zlibBest, CpuSeconds() - start);
      start = CpuSeconds();
      stream = Encode(input.data, false, &sum);
      encoderBest = std::min(encoderBest, CpuSeconds() - start);
      start = CpuSeconds();
      Encode(input.data, true, &sum);
      checksumBest = std::min(checksumBest, CpuSeconds() - start);
    }
    double mb = double(input.data.size()) / 1e6;
    std::printf(
        "%-6s %5.1f MB: zlib deflate -9 %7.1f MB/s (%zu B); PieceEncoder "
        "%7.1f MB/s (%zu B), %.3f x zlib's time; with checksum %7.1f MB/s, "
        "%.3f x (processor time, best of %d)\n",
        input.name, mb, mb / zlibBest, deflated, mb / encoderBest, stream,
        encoderBest / zlibBest, mb / checksumBest, checksumBest / zlibBest,
        rounds);
  }
  return 0;
}
