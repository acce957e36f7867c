// StreamDecoder: one object per decode of one compressed stream, created by
// its caller around a single DecodeToMemory or DecodeToFile.
//
// Format notes (how the stream differs from RFC 1951):
// - the block header has 4 bits: the type in bits 0-2 (5 fixed, 6 dynamic,
//   7 stored; 0-4 invalid) and the final flag in bit 3;
// - a stored block has LEN only, no NLEN;
// - the code-length code lengths come in the order 18, 17, 16, 0, 1, ..., 15;
// - a dynamic block has at most 30 distance codes.
//
// Input comes in whole bytes from a 4096-byte buffer over a file, which a
// packed-size limit may bound and which switches to the next data volume when
// a volume ends inside a limited stream. Outside the data of Huffman blocks a
// byte is taken only while fewer bits are at hand than the next field or
// lookup needs, so the bit buffer never holds more than 23 valid bits; the
// data of a block goes through a faster loop with a bit buffer of a machine
// word where the buffer holds enough bytes (decode_codes.cpp), which gives
// back what it did not use. Whole bytes left in the bit buffer at the end of
// the stream go back too: the decoder takes no byte beyond the one holding
// the last bit of the final block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/long_jump.h"
#include "decompress/huffman_table.h"
#include "decompress/output_sink.h"
#include "base/file_io.h"

// Results of DecodeStream and of the block decoders.
enum DecodeResult : int32_t {
  DecodeOk = 0,        // the final block was decoded
  DecodeBadData = 1,   // invalid data, or the input ended inside the stream
  DecodeBadBlock = 2,  // invalid block type, or an over-subscribed code
  DecodeNoMemory = 3,  // no memory for a table or the window
};

constexpr uint32_t InputBufferSize = 4096;
constexpr uint32_t WindowSize = 32768;

class StreamDecoder {
 public:
  StreamDecoder() { ResetSource(); }
  ~StreamDecoder();
  StreamDecoder(const StreamDecoder&) = delete;
  StreamDecoder& operator=(const StreamDecoder&) = delete;

  // Decode one stream from source (positioned at its first byte) into memory
  // with room for room bytes, or into a file (InvalidFile discards). Packed
  // size 0 = no limit. 1 when the stream was decoded completely and
  // correctly; the source is left just after the last byte the decode used.
  int DecodeToMemory(uint8_t* destination, std::size_t room, FileHandle source,
                     uint32_t packedSize);
  int DecodeToFile(FileHandle output, FileHandle source, uint32_t packedSize);

  // Byte source.
  void ResetSource();
  int OpenSource(FileHandle file, uint32_t packedSize);
  void CloseSource();
  void RefillInput();

  // Decoding; the source is open and the sink ready.
  DecodeResult DecodeStream();

  // Byte source fields.
  uint8_t* inputBuffer;
  uint8_t* inputPos;
  uint32_t inputAvail;
  FileHandle sourceFile;
  uint32_t packedRemaining;
  OutputSink* sink;

  // Decoding state.
  HuffmanEntry* fixedLiteralTable;
  HuffmanEntry* fixedDistanceTable;
  uint32_t fixedLiteralBits;
  uint32_t fixedDistanceBits;
  uint32_t windowPos;
  uint32_t bitBuffer;
  uint32_t bitCount;
  uint8_t* slidingWindow;
  // The tables of the dynamic block being decoded, released on every way
  // out, also when the byte source gives up.
  HuffmanEntry* blockTables[3];

 private:
  int RunDecode(OutputSink* newSink);
  void ReleaseDecodeMemory();
  void GiveBackUnusedBytes();
  DecodeResult DecodeStoredBlock();
  DecodeResult DecodeFixedBlock();
  DecodeResult DecodeDynamicBlock();
  int DecodeCodes(const HuffmanEntry* literalTable,
                  const HuffmanEntry* distanceTable, uint32_t literalBits,
                  uint32_t distanceBits);

  int NextByte(uint8_t* byte) {
    if (inputAvail == 0) {
      RefillInput();
      if (inputAvail == 0) return 0;
    }
    *byte = *inputPos++;
    --inputAvail;
    return 1;
  }
  // Takes bytes while fewer than n bits are at hand and input remains.
  void NeedBits(uint32_t n) {
    uint8_t byte;
    while (bitCount < n && NextByte(&byte)) {
      bitBuffer |= uint32_t(byte) << bitCount;
      bitCount += 8;
    }
  }
  // Reads an n-bit field; 0 when the input ended before its last bit.
  int ReadBits(uint32_t n, uint32_t* value) {
    NeedBits(n);
    if (bitCount < n) return 0;
    *value = bitBuffer & ((1u << n) - 1);
    bitBuffer >>= n;
    bitCount -= n;
    return 1;
  }
  // Puts one output byte into the window; a full window goes to the sink.
  void PutByte(uint8_t byte) {
    slidingWindow[windowPos++] = byte;
    if (windowPos == WindowSize) WriteFullWindow();
  }
  void WriteFullWindow() {
    sink->Write(slidingWindow, uint16_t(WindowSize));
    windowPos = 0;
  }

  JumpBuffer giveUp;  // where RefillInput ends an abandoned decode
  bool decoding = false;
};
