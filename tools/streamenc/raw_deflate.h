// zlib's raw deflate (no zlib wrapper), the compressor behind EncodeStream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The RFC 1951 stream of size bytes at data, made by zlib at level (0 to 9 or
// -1) with a 32 KB window. Aborts with a message if zlib fails.
std::vector<uint8_t> RawDeflate(const uint8_t* data, size_t size, int level);
