#include "streamenc/piece_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "streamenc/block_rewrite.h"
#include "streamenc/deflate_parser.h"
#include "streamenc/deflate_tables.h"
#include "streamenc/require.h"
#include "streamenc/stream_writer.h"

// Why zlib gets its input in whole units, and the last unit only at the end:
// with Z_NO_FLUSH, zlib's output depends on where its input runs out. At
// levels 1 to 9 its window slides a little earlier when the input ends just
// short of a 32 KB boundary, and a block flushed right then can no longer be
// stored; at level 0 every call makes stored blocks as long as the input at
// hand. Given the input in multiples of 32 KB (levels 1-9) or of 65535 bytes
// (level 0, one unit a call), and the last unit with Z_FINISH, zlib does
// exactly what it does with the whole input in one call.
namespace {

constexpr size_t WindowUnit = 32768;
constexpr size_t UnitsPerCall = 8;  // levels 1-9: 256 KB a call
// Room for zlib's output before each call: enough for a stored block of a
// whole unit with its header at level 0.
constexpr size_t MinRoom = 128 * 1024;
constexpr size_t FirstBufferSize = 512 * 1024;

}  // namespace

struct PieceEncoder::State {
  z_stream z{};
  int level = 9;
  size_t unit = WindowUnit;
  bool finished = false;
  // Input not yet given to zlib: less than a unit, or one whole unit that
  // nothing has followed yet.
  std::vector<uint8_t> input;
  // zlib's output; the bytes from the parser's next byte to deflatedEnd are
  // not yet written again. deflatedBase is the stream offset of deflated[0].
  std::vector<uint8_t> deflated;
  size_t deflatedEnd = 0;
  uint64_t deflatedBase = 0;
  DeflateParser parser;
  DeflateBlock block;
  StreamWriter writer;
  uint64_t streamBytes = 0;
};

PieceEncoder::PieceEncoder(int level) : state_(new State) {
  State& s = *state_;
  s.level = level;
  s.unit = level == 0 ? size_t(MaxStoredLength) : WindowUnit;
  s.input.reserve(s.unit);
  s.deflated.resize(FirstBufferSize);
  // The parameters of RawDeflate.
  STREAMENC_REQUIRE(deflateInit2(&s.z, level, Z_DEFLATED, -15, 9,
                                 Z_DEFAULT_STRATEGY) == Z_OK,
                    "deflateInit2 failed");
}

PieceEncoder::~PieceEncoder() { deflateEnd(&state_->z); }

void PieceEncoder::Feed(const uint8_t* data, size_t size,
                        std::vector<uint8_t>* out) {
  State& s = *state_;
  STREAMENC_REQUIRE(!s.finished, "input after the end of the stream");
  while (size > 0) {
    if (s.input.size() == s.unit) {
      Compress(s.input.data(), s.unit, false, out);
      s.input.clear();
    }
    if (s.input.empty() && size > s.unit) {
      // Whole units straight from the piece, as long as a byte comes after.
      size_t whole = (size - 1) / s.unit * s.unit;
      Compress(data, whole, false, out);
      data += whole;
      size -= whole;
    }
    size_t take = std::min(s.unit - s.input.size(), size);
    s.input.insert(s.input.end(), data, data + take);
    data += take;
    size -= take;
  }
}

void PieceEncoder::Finish(std::vector<uint8_t>* out) {
  State& s = *state_;
  STREAMENC_REQUIRE(!s.finished, "the stream ended twice");
  Compress(s.input.data(), s.input.size(), true, out);
  s.input.clear();
  s.finished = true;
  RewriteBlocks(true, out);
  std::vector<uint8_t> rest = s.writer.bytes();
  out->insert(out->end(), rest.begin(), rest.end());
  s.streamBytes += rest.size();
}

uint64_t PieceEncoder::streamBytes() const { return state_->streamBytes; }

size_t PieceEncoder::heldBytes() const {
  const State& s = *state_;
  return s.input.capacity() + s.deflated.capacity() +
         s.block.stored.capacity() +
         s.block.symbols.capacity() * sizeof(Symbol) +
         s.block.codeLengthSymbols.capacity() * sizeof(CodeLengthSymbol) +
         s.block.litlenLengths.capacity() + s.block.distLengths.capacity() +
         s.block.codeLengthLengths.capacity() + s.writer.capacity();
}

// Gives zlib size bytes, a whole number of units unless last, and the end of
// the input if last.
void PieceEncoder::Compress(const uint8_t* data, size_t size, bool last,
                            std::vector<uint8_t>* out) {
  State& s = *state_;
  if (size == 0 && !last) return;
  const size_t perCall = s.level == 0 ? s.unit : s.unit * UnitsPerCall;
  s.z.next_in = const_cast<Bytef*>(data);
  s.z.avail_in = 0;
  size_t left = size;
  for (;;) {
    if (s.z.avail_in == 0) {
      size_t n = std::min(left, perCall);
      s.z.avail_in = uInt(n);
      left -= n;
    }
    bool finishing = last && left == 0;
    MakeRoom(out);
    s.z.next_out = s.deflated.data() + s.deflatedEnd;
    s.z.avail_out = uInt(s.deflated.size() - s.deflatedEnd);
    int result = deflate(&s.z, finishing ? Z_FINISH : Z_NO_FLUSH);
    STREAMENC_REQUIRE(
        result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR,
        "deflate failed");
    s.deflatedEnd = size_t(s.z.next_out - s.deflated.data());
    if (result == Z_STREAM_END) return;
    if (!finishing && s.z.avail_in == 0 && left == 0) return;
  }
}

// Makes room for zlib's next output: writes the whole blocks again, drops
// the bytes the parser is past, and grows the buffer if a block that is not
// complete yet still fills more than half of it. A block is thus tried again
// only after at least half a buffer more of zlib's output has arrived.
void PieceEncoder::MakeRoom(std::vector<uint8_t>* out) {
  State& s = *state_;
  if (s.deflated.size() - s.deflatedEnd >= MinRoom) return;
  RewriteBlocks(false, out);
  size_t keepFrom = size_t(s.parser.nextByte() - s.deflatedBase);
  std::memmove(s.deflated.data(), s.deflated.data() + keepFrom,
               s.deflatedEnd - keepFrom);
  s.deflatedEnd -= keepFrom;
  s.deflatedBase += keepFrom;
  if (s.deflatedEnd > s.deflated.size() / 2) {
    s.deflated.resize(s.deflated.size() * 2);
  }
}

// Parses and writes again the blocks that zlib's output so far holds whole;
// once the stream has ended, all of them.
void PieceEncoder::RewriteBlocks(bool streamEnded, std::vector<uint8_t>* out) {
  State& s = *state_;
  while (!s.parser.done()) {
    size_t from = size_t(s.parser.nextByte() - s.deflatedBase);
    s.parser.SetView(s.deflated.data() + from, s.deflatedEnd - from,
                     s.deflatedBase + from);
    DeflateParse result = s.parser.TryNextBlock(&s.block);
    if (result == DeflateParse::NeedMore && !streamEnded) break;
    STREAMENC_REQUIRE(result == DeflateParse::Block,
                      "cannot parse zlib's output");
    RewriteBlock(s.writer, s.block);
    // Block by block, so that the writer holds at most one.
    size_t before = out->size();
    s.writer.TakeWholeBytes(out);
    s.streamBytes += out->size() - before;
  }
  if (streamEnded) {
    STREAMENC_REQUIRE(
        s.parser.bytesUsed() == s.deflatedBase + s.deflatedEnd,
        "zlib's output goes on after its final block");
  }
}
