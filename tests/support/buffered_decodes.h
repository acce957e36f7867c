// Decodes of one stream through differently filled input buffers, for tests
// that compare them with an ordinary decode: the result and the output must
// not depend on where the ends of the decoder's 4096-byte buffer fall, nor
// on how much input the buffer holds. POSIX: native tests and the fuzz
// target use them.
#pragma once

#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "decompress/stream_decoder.h"

struct BufferedDecode {
  DecodeResult result;
  std::vector<uint8_t> output;  // every write the sink received
  std::vector<uint32_t> writes;  // the length of each write
  uint32_t taken;                // bytes of the file the decode used
};

// A sink that keeps every write: the bytes, and each write's length.
class RecordingSink : public OutputSink {
 public:
  int IsReady() override { return 1; }
  void Write(const uint8_t* buffer, uint16_t length) override {
    writes.push_back(length);
    output.insert(output.end(), buffer, buffer + length);
  }
  std::vector<uint8_t> output;
  std::vector<uint32_t> writes;
};

// Decodes the stream at the file's position without a packed-size limit,
// with a first read of only firstRead bytes, as a read can come up short at
// the end of a volume: the buffer's later ends fall firstRead bytes further
// into the stream. firstRead 0 is an ordinary decode.
inline BufferedDecode DecodeWithFirstRead(FileHandle file, uint32_t firstRead) {
  const uint32_t start = TellFile(file);
  RecordingSink sink;
  StreamDecoder decoder;
  BufferedDecode decoded{DecodeNoMemory, {}, {}, 0};
  if (!decoder.OpenSource(file, 0)) return decoded;
  if (firstRead != 0) decoder.inputAvail = ReadAvailable(file, decoder.inputBuffer, firstRead);
  decoder.sink = &sink;
  decoded.result = decoder.DecodeStream();
  decoder.CloseSource();
  decoded.output = std::move(sink.output);
  decoded.writes = std::move(sink.writes);
  decoded.taken = TellFile(file) - start;
  return decoded;
}

// Decodes size bytes that reach the decoder in pieces of at most piece bytes:
// they come through a socket on which every read returns one packet, so the
// decoder's buffer never holds more than one piece. With pieces shorter than
// a whole length/distance pair needs, every code is decoded one byte at a
// time at the end of the buffer. taken is not known (a socket cannot seek).
inline BufferedDecode DecodeInPieces(const uint8_t* data, std::size_t size, std::size_t piece) {
  BufferedDecode decoded{DecodeNoMemory, {}, {}, 0};
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0) return decoded;
  std::thread writer([&] {
    for (std::size_t at = 0; at < size; at += piece) {
      std::size_t n = size - at < piece ? size - at : piece;
      ssize_t sent;
      do sent = send(ends[1], data + at, n, MSG_NOSIGNAL);
      while (sent < 0 && errno == EINTR);  // the fuzzer's timer
      if (sent < 0) break;                 // the reader is gone
    }
    shutdown(ends[1], SHUT_WR);
  });
  {
    RecordingSink sink;
    StreamDecoder decoder;
    if (decoder.OpenSource(FileHandle(ends[0]), 0)) {
      decoder.sink = &sink;
      decoded.result = decoder.DecodeStream();
      decoder.CloseSource();
    }
    decoded.output = std::move(sink.output);
    decoded.writes = std::move(sink.writes);
  }
  close(ends[0]);  // a writer still sending stops
  writer.join();
  close(ends[1]);
  return decoded;
}
