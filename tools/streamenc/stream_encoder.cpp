/*
 * Turns zlib's raw deflate output into the stream format. Each block is parsed in turn, rewritten
 * through one writer that keeps the bit position across blocks, and counted by type. The final
 * block must end exactly where zlib's output ends. It also builds streams of stored blocks only
 * and predicts their size.
 */
#include "streamenc/stream_encoder.h"

#include <utility>

#include "streamenc/block_rewrite.h"
#include "streamenc/deflate_parser.h"
#include "streamenc/deflate_tables.h"
#include "streamenc/raw_deflate.h"
#include "streamenc/require.h"

EncodedStream RewriteDeflate(std::vector<uint8_t> rawDeflate) {
  EncodedStream result;
  // The parser reads result.rawDeflate in place, and nothing resizes that vector until parsing is
  // done.
  result.rawDeflate = std::move(rawDeflate);
  StreamWriter writer;
  DeflateParser parser(result.rawDeflate.data(), result.rawDeflate.size());
  DeflateBlock block;
  while (!parser.done()) {
    STREAMENC_REQUIRE(parser.NextBlock(&block), "cannot parse zlib's output");
    RewriteBlock(writer, block);
    // The conditional yields a reference to one of the three counters, which is then incremented.
    ++(block.type == DeflateStored  ? result.storedBlocks
       : block.type == DeflateFixed ? result.fixedBlocks
                                    : result.dynamicBlocks);
  }
  // bytesUsed rounds the last partial byte up, so equality allows only fill bits after the final
  // block.
  STREAMENC_REQUIRE(parser.bytesUsed() == result.rawDeflate.size(),
                    "zlib's output goes on after its final block");
  result.stream = writer.bytes();
  return result;
}

EncodedStream EncodeStreamWithDeflate(const uint8_t* data, size_t size,
                                      int level) {
  return RewriteDeflate(RawDeflate(data, size, level));
}

std::vector<uint8_t> EncodeStream(const uint8_t* data, size_t size, int level) {
  return EncodeStreamWithDeflate(data, size, level).stream;
}

std::vector<uint8_t> StoredStream(const uint8_t* data, size_t size) {
  StreamWriter writer;
  size_t at = 0;
  // The do-while makes empty input still produce one final stored block of length 0, which matches
  // StoredStreamSize counting one block for size 0.
  do {
    size_t length = size - at < MaxStoredLength ? size - at : MaxStoredLength;
    writer.StoredBlock(data + at, length, at + length == size);
    at += length;
  } while (at < size);
  return writer.bytes();
}

size_t StoredStreamSize(size_t size) {
  size_t blocks =
      size == 0 ? 1 : (size + MaxStoredLength - 1) / MaxStoredLength;
  // Each block adds 3 bytes to the data; for example, 70000 bytes take 2 blocks and give 70006.
  return blocks * 3 + size;
}

bool ShouldStore(size_t compressedSize, size_t rawSize) {
  // Ties go to storing, since the stored stream is then no larger.
  return compressedSize >= StoredStreamSize(rawSize);
}
