// DecodeCodes: the data of one Huffman block, the decoder's hot loop. It works
// on local copies of the bit buffer and window position and stores them back
// at the end of the block.
#include <cstring>

#include "decompress/stream_decoder.h"

int StreamDecoder::DecodeCodes(const HuffmanEntry* literalTable,
                               const HuffmanEntry* distanceTable,
                               uint32_t literalBits, uint32_t distanceBits) {
  uint32_t buffer = bitBuffer;
  uint32_t count = bitCount;  // never more than 23
  uint32_t pos = windowPos;
  uint8_t* const window = slidingWindow;

// Takes bytes while fewer than n bits are at hand; at the end of the input
// the missing bits read as zeros.
#define NEED_BITS(n)                                   \
  while (count < (n)) {                                \
    if (inputAvail == 0) {                             \
      RefillInput();                                   \
      if (inputAvail == 0) break;                      \
    }                                                  \
    buffer |= uint32_t(*inputPos++) << count;          \
    --inputAvail;                                      \
    count += 8;                                        \
  }
// Consumes n bits; bits the input did not supply make the data invalid.
#define DROP_BITS(n)             \
  do {                           \
    if (count < (n)) return 1;   \
    buffer >>= (n);              \
    count -= (n);                \
  } while (0)
// Looks a code up in a table chain into entry.
#define LOOK_UP(table, rootBits)                                        \
  do {                                                                  \
    if ((table) == nullptr) return 1; /* a code without codes */        \
    NEED_BITS(rootBits);                                                \
    entry = (table) + (buffer & ((1u << (rootBits)) - 1));              \
    while (entry->operation > OperationLinkBase &&                      \
           entry->operation <= OperationLinkBase + MaxCodeLength) {     \
      uint32_t subBits = entry->operation - OperationLinkBase;          \
      DROP_BITS(entry->codeBits);                                       \
      NEED_BITS(subBits);                                               \
      entry = entry->subTable + (buffer & ((1u << subBits) - 1));       \
    }                                                                   \
    if (entry->operation == InvalidCode) return 1;                      \
    DROP_BITS(entry->codeBits);                                         \
  } while (0)

  const HuffmanEntry* entry;
  for (;;) {
    LOOK_UP(literalTable, literalBits);
    uint32_t operation = entry->operation;
    if (operation == OperationLiteral) {
      window[pos++] = uint8_t(entry->value);
      if (pos == WindowSize) {
        sink->Write(window, uint16_t(WindowSize));
        pos = 0;
      }
      continue;
    }
    if (operation == OperationEndOfBlock) break;

    // A length: its extra bits, then the distance code and its extra bits.
    NEED_BITS(operation);
    if (count < operation) return 1;
    uint32_t length = entry->value + (buffer & ((1u << operation) - 1));
    buffer >>= operation;
    count -= operation;

    LOOK_UP(distanceTable, distanceBits);
    operation = entry->operation;
    NEED_BITS(operation);
    if (count < operation) return 1;
    uint32_t distance = entry->value + (buffer & ((1u << operation) - 1));
    buffer >>= operation;
    count -= operation;

    // Copy in runs that end where the source or the destination would pass
    // the end of the window.
    uint32_t from = (pos - distance) & (WindowSize - 1);
    while (length != 0) {
      uint32_t run = WindowSize - (from > pos ? from : pos);
      if (run > length) run = length;
      if (pos - from >= run) {  // source wholly before the destination
        std::memmove(window + pos, window + from, run);
      } else {  // overlapping: repeat the bytes as they are written
        for (uint32_t i = 0; i < run; ++i) window[pos + i] = window[from + i];
      }
      pos += run;
      from = (from + run) & (WindowSize - 1);
      length -= run;
      if (pos == WindowSize) {
        sink->Write(window, uint16_t(WindowSize));
        pos = 0;
      }
    }
  }
#undef LOOK_UP
#undef DROP_BITS
#undef NEED_BITS

  bitBuffer = buffer;
  bitCount = count;
  windowPos = pos;
  return 0;
}
