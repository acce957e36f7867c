// DecodeToMemory and DecodeToFile: one decode on a StreamDecoder, with the
// give-up of the byte source (a missing volume the user would not insert)
// carried out of DecodeStream by a long jump rather than an exception, so
// the program part needs no exception support.
#include <new>

#include "decompress/stream_decoder.h"

StreamDecoder::~StreamDecoder() { CloseSource(); }

// Runs DecodeStream into the sink, which stays the caller's; 1 when the
// stream was decoded completely and correctly.
int StreamDecoder::RunDecode(OutputSink* newSink) {
  if (newSink == nullptr || !newSink->IsReady()) return 0;
  sink = newSink;
  DecodeResult result = DecodeBadData;
  decoding = true;
  if (SET_JUMP(giveUp) == 0)
    result = DecodeStream();
  else
    ReleaseDecodeMemory();  // abandoned: the byte source gave up
  decoding = false;
  CloseSource();
  sink = nullptr;
  return result == DecodeOk ? 1 : 0;
}

int StreamDecoder::DecodeToMemory(uint8_t* destination, std::size_t room,
                                  FileHandle source, uint32_t packedSize) {
  if (!OpenSource(source, packedSize)) return 0;
  MemorySink* memory = new (std::nothrow) MemorySink(destination, room);
  int ok = RunDecode(memory);
  bool overflowed = memory && memory->Overflowed();
  delete memory;
  return ok && !overflowed;
}

int StreamDecoder::DecodeToFile(FileHandle output, FileHandle source,
                                uint32_t packedSize) {
  if (!OpenSource(source, packedSize)) return 0;
  FileSink* file = new (std::nothrow) FileSink(output);
  int ok = RunDecode(file);
  delete file;
  return ok;
}
