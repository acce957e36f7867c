// Encoder of the setup data's compressed streams. zlib does the compression
// (raw deflate); each of its blocks is then written again in our block
// layout with the same boundaries, symbols and code lengths, so the Huffman
// codes and thus the compressed size stay almost exactly zlib's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "streamenc/stream_writer.h"

struct EncodedStream {
  std::vector<uint8_t> stream;      // our format
  std::vector<uint8_t> rawDeflate;  // zlib's RFC 1951 stream it came from
  // The blocks of the stream by type.
  int storedBlocks = 0;
  int fixedBlocks = 0;
  int dynamicBlocks = 0;
};

// Compresses size bytes at data with zlib at the given level (0 to 9, or -1
// for zlib's default) and rewrites zlib's blocks in our format. Aborts with a
// message if zlib fails or its output cannot be carried over (which would be
// a bug: a dynamic block with more than 30 distance codes, say).
EncodedStream EncodeStreamWithDeflate(const uint8_t* data, size_t size,
                                      int level = 9);

// Rewrites a raw RFC 1951 stream in our format, block by block. Aborts with a
// message if the stream is malformed, has data after its final block, or has
// a dynamic block with more than 286 literal/length or 30 distance codes.
EncodedStream RewriteDeflate(std::vector<uint8_t> rawDeflate);

// The stream part of EncodeStreamWithDeflate.
std::vector<uint8_t> EncodeStream(const uint8_t* data, size_t size,
                                  int level = 9);

// The data in stored blocks only: blocks of 65535 bytes and one of the rest,
// the last one final; no input gives one final stored block of LEN 0.
std::vector<uint8_t> StoredStream(const uint8_t* data, size_t size);

// The size of StoredStream(data, size): 3 bytes per block plus the data.
size_t StoredStreamSize(size_t size);

// True when a compressed stream of compressedSize bytes is not smaller than
// the stored stream of the same rawSize bytes, so storing is the better
// choice.
bool ShouldStore(size_t compressedSize, size_t rawSize);
