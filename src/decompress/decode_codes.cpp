// DecodeCodes: the data of one Huffman block, the decoder's hot loop. It works
// on local copies of the bit buffer, the window position and the input
// position (so that stores into the window cannot force them back to memory)
// and stores them back when the block ends or input must be refilled.
#include <cstring>

#include "decompress/stream_decoder.h"

int StreamDecoder::DecodeCodes(const HuffmanEntry* literalTable,
                               const HuffmanEntry* distanceTable,
                               uint32_t literalBits, uint32_t distanceBits) {
  uint32_t buffer = bitBuffer;
  uint32_t count = bitCount;  // never more than 23
  uint32_t pos = windowPos;
  uint8_t* const window = slidingWindow;
  uint8_t* in = inputPos;
  uint32_t avail = inputAvail;
  const uint32_t literalMask = (1u << literalBits) - 1;
  const uint32_t distanceMask = (1u << distanceBits) - 1;
  // A full window goes to the sink, and writing starts again at its start.
  auto WriteIfFull = [&] {
    if (pos == WindowSize) {
      sink->Write(window, uint16_t(WindowSize));
      pos = 0;
    }
  };

// Takes bytes while fewer than n bits are at hand; at the end of the input
// the missing bits read as zeros.
#define NEED_BITS(n)                              \
  while (count < (n)) {                           \
    if (avail == 0) {                             \
      inputPos = in;                              \
      inputAvail = 0;                             \
      RefillInput();                              \
      in = inputPos;                              \
      avail = inputAvail;                         \
      if (avail == 0) break;                      \
    }                                             \
    buffer |= uint32_t(*in++) << count;           \
    --avail;                                      \
    count += 8;                                   \
  }
// Fails the block when the input did not supply n bits.
#define HAVE_BITS(n) \
  if (count < (n)) goto invalid
// Follows links from a root entry to the entry of the code; the code's bits
// are consumed, those of each link before its sub-table is indexed.
#define FOLLOW_LINKS()                                              \
  while (entry->operation > OperationLinkBase &&                    \
         entry->operation <= OperationLinkBase + MaxCodeLength) {   \
    uint32_t subBits = entry->operation - OperationLinkBase;        \
    HAVE_BITS(entry->codeBits);                                     \
    buffer >>= entry->codeBits;                                     \
    count -= entry->codeBits;                                       \
    NEED_BITS(subBits);                                             \
    entry = entry->subTable + (buffer & ((1u << subBits) - 1));     \
  }                                                                 \
  if (entry->operation == InvalidCode) goto invalid;                \
  HAVE_BITS(entry->codeBits);                                       \
  buffer >>= entry->codeBits;                                       \
  count -= entry->codeBits

  if (literalTable == nullptr) goto invalid;  // a code without codes
  for (;;) {
    NEED_BITS(literalBits);
    const HuffmanEntry* entry = literalTable + (buffer & literalMask);
    FOLLOW_LINKS();
    uint32_t operation = entry->operation;
    if (operation == OperationLiteral) {
      window[pos++] = uint8_t(entry->value);
      WriteIfFull();
      continue;
    }
    if (operation == OperationEndOfBlock) break;

    // A length: its extra bits, then the distance code and its extra bits.
    NEED_BITS(operation);
    HAVE_BITS(operation);
    uint32_t length = entry->value + (buffer & ((1u << operation) - 1));
    buffer >>= operation;
    count -= operation;

    if (distanceTable == nullptr) goto invalid;  // no distance codes
    NEED_BITS(distanceBits);
    entry = distanceTable + (buffer & distanceMask);
    FOLLOW_LINKS();
    operation = entry->operation;
    NEED_BITS(operation);
    HAVE_BITS(operation);
    uint32_t distance = entry->value + (buffer & ((1u << operation) - 1));
    buffer >>= operation;
    count -= operation;

    // Copy in runs that end where the source or the destination would pass
    // the end of the window.
    uint32_t from = (pos - distance) & (WindowSize - 1);
    while (length != 0) {
      uint32_t run = WindowSize - (from > pos ? from : pos);
      if (run > length) run = length;
      uint8_t* to = window + pos;
      const uint8_t* source = window + from;
      if (pos - from >= run) {  // source wholly before the destination
        if (run <= 16) {
          for (uint32_t i = 0; i < run; ++i) to[i] = source[i];
        } else {
          std::memmove(to, source, run);
        }
      } else if (pos - from == 1) {  // a run of one byte
        std::memset(to, *source, run);
      } else {  // overlapping: the bytes repeat as they are written
        for (uint32_t i = 0; i < run; ++i) to[i] = source[i];
      }
      pos += run;
      from = (from + run) & (WindowSize - 1);
      length -= run;
      WriteIfFull();
    }
  }
#undef FOLLOW_LINKS
#undef HAVE_BITS
#undef NEED_BITS

  bitBuffer = buffer;
  bitCount = count;
  windowPos = pos;
  inputPos = in;
  inputAvail = avail;
  return 0;

invalid:
  inputPos = in;
  inputAvail = avail;
  return 1;
}
