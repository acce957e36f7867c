// DecodeStream and the three block decoders.
#include <cstring>

#include "decompress/code_tables.h"
#include "decompress/stream_decoder.h"
#include "base/memory.h"

namespace {
enum BlockType : uint32_t { BlockFixed = 5, BlockDynamic = 6, BlockStored = 7 };
constexpr uint32_t FinalFlag = 8;
}  // namespace

DecodeResult StreamDecoder::DecodeStream() {
  fixedLiteralTable = nullptr;
  fixedDistanceTable = nullptr;
  fixedLiteralBits = 0;
  fixedDistanceBits = 0;
  windowPos = 0;
  bitBuffer = 0;
  bitCount = 0;
  blockTables[0] = blockTables[1] = blockTables[2] = nullptr;
  slidingWindow = static_cast<uint8_t*>(AllocOnce(WindowSize));
  if (slidingWindow == nullptr) return DecodeNoMemory;

  DecodeResult result = DecodeOk;
  uint32_t header = 0;
  do {
    if (!ReadBits(4, &header)) {
      result = DecodeBadData;  // input ended before a block header
      break;
    }
    switch (header & 7) {
      case BlockFixed:
        result = DecodeFixedBlock();
        break;
      case BlockDynamic:
        result = DecodeDynamicBlock();
        break;
      case BlockStored:
        result = DecodeStoredBlock();
        break;
      default:
        result = DecodeBadBlock;  // types 0 to 4
    }
  } while (result == DecodeOk && !(header & FinalFlag));

  if (result == DecodeOk) {
    sink->Write(slidingWindow, uint16_t(windowPos));
    GiveBackUnusedBytes();
  }
  ReleaseDecodeMemory();
  return result;
}

// A table lookup takes bytes for as many bits as the table's root covers,
// even where the code found is shorter. At the end of the final block those
// bits can reach into the byte behind the stream (a distance code shorter
// than the distance root, followed by a short end-of-block code). Whole
// bytes still in the bit buffer hold no bit of the stream: they go back to
// the input buffer, so that the file is left just after the stream's last
// byte. They were the last bytes taken, so they are still in the buffer.
void StreamDecoder::GiveBackUnusedBytes() {
  uint32_t bytes = bitCount / 8;
  if (bytes > uint32_t(inputPos - inputBuffer)) bytes = uint32_t(inputPos - inputBuffer);
  inputPos -= bytes;
  inputAvail += bytes;
  bitCount -= bytes * 8;
  bitBuffer &= (1u << bitCount) - 1;
}

// Releases the window and every table of the decode; the dynamic block's
// tables are held only when a decode is abandoned inside a block.
void StreamDecoder::ReleaseDecodeMemory() {
  for (HuffmanEntry*& table : blockTables) {
    FreeHuffmanTable(table);
    table = nullptr;
  }
  FreeHuffmanTable(fixedLiteralTable);
  FreeHuffmanTable(fixedDistanceTable);
  fixedLiteralTable = fixedDistanceTable = nullptr;
  FreeBlock(slidingWindow);
  slidingWindow = nullptr;
}

// Stored block: the rest of the current byte is skipped, then LEN (16 bits)
// and LEN bytes. Whole bytes already in the bit buffer are used first.
DecodeResult StreamDecoder::DecodeStoredBlock() {
  uint32_t skip = bitCount % 8;
  bitBuffer >>= skip;
  bitCount -= skip;
  uint32_t length;
  if (!ReadBits(16, &length)) return DecodeBadData;
  for (; length != 0 && bitCount >= 8; --length) {
    PutByte(uint8_t(bitBuffer));
    bitBuffer >>= 8;
    bitCount -= 8;
  }
  while (length != 0) {
    if (inputAvail == 0) {
      RefillInput();
      if (inputAvail == 0) return DecodeBadData;  // input ended inside
    }
    uint32_t n = length;
    if (n > inputAvail) n = inputAvail;
    if (n > WindowSize - windowPos) n = WindowSize - windowPos;
    std::memcpy(slidingWindow + windowPos, inputPos, n);
    inputPos += n;
    inputAvail -= n;
    windowPos += n;
    length -= n;
    if (windowPos == WindowSize) WriteFullWindow();
  }
  return DecodeOk;
}

// Fixed block: the fixed codes are built at the first fixed block of a
// stream and kept until the stream ends.
DecodeResult StreamDecoder::DecodeFixedBlock() {
  if (fixedLiteralTable == nullptr) {
    uint32_t lengths[288];
    for (uint32_t s = 0; s < 288; ++s)
      lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    fixedLiteralBits = FixedLiteralRootBits;
    int r = BuildHuffmanTable(lengths, 288, 257, LengthBase, LengthExtra,
                              &fixedLiteralTable, &fixedLiteralBits);
    if (r != HuffmanComplete) {
      FreeHuffmanTable(fixedLiteralTable);
      fixedLiteralTable = nullptr;
      return DecodeResult(r);
    }
    for (uint32_t s = 0; s < 30; ++s) lengths[s] = 5;
    fixedDistanceBits = FixedDistanceRootBits;
    r = BuildHuffmanTable(lengths, 30, 0, DistanceBase, DistanceExtra,
                          &fixedDistanceTable, &fixedDistanceBits);
    if (r != HuffmanComplete && r != HuffmanIncomplete) {  // 30 of 32 codes
      FreeHuffmanTable(fixedLiteralTable);
      fixedLiteralTable = nullptr;
      return DecodeResult(r);
    }
  }
  return DecodeCodes(fixedLiteralTable, fixedDistanceTable, fixedLiteralBits,
                     fixedDistanceBits) == 0
             ? DecodeOk
             : DecodeBadData;
}

namespace {
// Releases one of a dynamic block's tables and clears its slot.
void Release(HuffmanEntry*& table) {
  FreeHuffmanTable(table);
  table = nullptr;
}
}  // namespace

// Dynamic block: HLIT, HDIST, HCLEN, the code-length code, the code lengths
// of both codes as one sequence, then the data.
DecodeResult StreamDecoder::DecodeDynamicBlock() {
  HuffmanEntry*& codeLengthTable = blockTables[0];
  HuffmanEntry*& literalTable = blockTables[1];
  HuffmanEntry*& distanceTable = blockTables[2];
  uint32_t literalCount, distanceCount, codeLengthCount;
  if (!ReadBits(5, &literalCount) || !ReadBits(5, &distanceCount) ||
      !ReadBits(4, &codeLengthCount))
    return DecodeBadData;
  literalCount += 257;
  distanceCount += 1;
  codeLengthCount += 4;
  if (literalCount > 286 || distanceCount > 30) return DecodeBadData;

  uint32_t lengths[286 + 30];
  for (uint32_t i = 0; i < 19; ++i) {
    uint32_t length = 0;
    if (i < codeLengthCount && !ReadBits(3, &length)) return DecodeBadData;
    lengths[CodeLengthOrder[i]] = length;
  }
  uint32_t codeLengthBits = CodeLengthRootBits;
  int r = BuildHuffmanTable(lengths, 19, 19, nullptr, nullptr, &codeLengthTable,
                            &codeLengthBits);
  if (r != HuffmanComplete) {
    Release(codeLengthTable);
    return DecodeResult(r);
  }

  uint32_t total = literalCount + distanceCount;
  uint32_t previous = 0;
  for (uint32_t i = 0; i < total;) {
    if (codeLengthTable == nullptr) return DecodeBadData;  // no codes at all
    NeedBits(codeLengthBits);
    const HuffmanEntry& entry =
        codeLengthTable[bitBuffer & ((1u << codeLengthBits) - 1)];
    if (entry.operation == InvalidCode || entry.codeBits > bitCount) {
      Release(codeLengthTable);
      return DecodeBadData;
    }
    bitBuffer >>= entry.codeBits;
    bitCount -= entry.codeBits;
    uint32_t symbol = entry.value;
    if (symbol < 16) {
      lengths[i++] = previous = symbol;
      continue;
    }
    uint32_t extra, repeat, value = 0;
    if (symbol == 16) {
      extra = 2, repeat = 3, value = previous;
    } else if (symbol == 17) {
      extra = 3, repeat = 3;
    } else {
      extra = 7, repeat = 11;
    }
    uint32_t bits;
    if (!ReadBits(extra, &bits) || i + repeat + bits > total) {
      Release(codeLengthTable);
      return DecodeBadData;  // input ended, or the repeat runs past the end
    }
    for (repeat += bits; repeat != 0; --repeat) lengths[i++] = value;
    previous = value;
  }
  Release(codeLengthTable);

  uint32_t literalBits = DynamicLiteralRootBits;
  r = BuildHuffmanTable(lengths, literalCount, 257, LengthBase, LengthExtra,
                        &literalTable, &literalBits);
  if (r != HuffmanComplete) {
    Release(literalTable);
    return DecodeResult(r);
  }
  uint32_t distanceBits = DynamicDistanceRootBits;
  r = BuildHuffmanTable(lengths + literalCount, distanceCount, 0, DistanceBase,
                        DistanceExtra, &distanceTable, &distanceBits);
  if (r != HuffmanComplete) {
    Release(distanceTable);
    Release(literalTable);
    return DecodeResult(r);
  }
  int codes = DecodeCodes(literalTable, distanceTable, literalBits, distanceBits);
  Release(literalTable);
  Release(distanceTable);
  return codes == 0 ? DecodeOk : DecodeBadData;
}
