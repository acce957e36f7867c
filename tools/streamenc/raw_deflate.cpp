#include "streamenc/raw_deflate.h"

#include <zlib.h>

#include <climits>

#include "streamenc/require.h"

std::vector<uint8_t> RawDeflate(const uint8_t* data, size_t size, int level) {
  z_stream z{};
  // windowBits -15: raw deflate, 32 KB window; memLevel 9: the largest hash
  // and symbol buffers, so blocks are as long as zlib makes them.
  STREAMENC_REQUIRE(
      deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) == Z_OK,
      "deflateInit2 failed");
  std::vector<uint8_t> out;
  // avail_in and avail_out are 32-bit: feed and collect in pieces.
  const size_t piece = size_t(1) << 30;
  size_t inLeft = size;
  z.next_in = const_cast<Bytef*>(data);
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    if (z.avail_in == 0 && inLeft != 0) {
      z.avail_in = uInt(inLeft < piece ? inLeft : piece);
      inLeft -= z.avail_in;
    }
    size_t room = deflateBound(&z, z.avail_in) + 64;
    if (room > piece) room = piece;
    size_t used = out.size();
    out.resize(used + room);
    z.next_out = out.data() + used;
    z.avail_out = uInt(room);
    result = deflate(&z, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    STREAMENC_REQUIRE(
        result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR,
        "deflate failed");
    out.resize(used + (room - z.avail_out));
  }
  deflateEnd(&z);
  return out;
}
