// The decoder's byte source: a 4096-byte buffered reader over a file that
// the caller opened and positioned, optionally limited to a packed size.
#include "base/memory.h"
#include "decompress/stream_decoder.h"
#include "base/volume_state.h"
#include "decompress/next_volume_source.h"

NextVolumeFunction NextVolumeSource;

void StreamDecoder::ResetSource() {
  sourceFile = InvalidFile;
  inputBuffer = nullptr;
  inputPos = nullptr;
  inputAvail = 0;
  packedRemaining = 0;
  sink = nullptr;
}

int StreamDecoder::OpenSource(FileHandle file, uint32_t packedSize) {
  if (file == InvalidFile) return 0;
  inputBuffer = static_cast<uint8_t*>(AllocOnce(InputBufferSize));
  if (inputBuffer == nullptr) return 0;
  inputAvail = 0;
  inputPos = inputBuffer;
  packedRemaining = packedSize;
  sourceFile = file;
  return 1;
}

void StreamDecoder::CloseSource() {
  FreeBlock(inputBuffer);
  // Give back what was read ahead and not used, so the file stands just
  // after the last byte the decoder took.
  if (sourceFile != InvalidFile && inputAvail != 0)
    SeekFromCurrent(sourceFile, -int32_t(inputAvail));
  inputBuffer = nullptr;
  inputPos = nullptr;
  inputAvail = 0;
  sourceFile = InvalidFile;
}

void StreamDecoder::RefillInput() {
  uint32_t want = InputBufferSize;
  if (packedRemaining != 0 && packedRemaining < want) want = packedRemaining;
  inputPos = inputBuffer;
  uint32_t got = ReadAvailable(sourceFile, inputBuffer, want);
  inputAvail = got;
  if (packedRemaining == 0) return;  // no limit: no accounting, no switch

  packedRemaining -= want;
  VolumeBytesLeft -= got;
  if (got == want) return;

  // The volume ended (or broke off) inside the stream.
  sourceFile = NextVolumeSource ? NextVolumeSource() : InvalidFile;
  if (sourceFile == InvalidFile) {
    if (decoding) LONG_JUMP(giveUp);  // abandon the decode
    return;
  }
  uint32_t n = ReadAvailable(sourceFile, inputBuffer + inputAvail, want - inputAvail);
  inputAvail += n;
  VolumeBytesLeft -= n;
}
