// Output targets of a decode. DecodeStream hands them its output in writes of
// at most 32,768 bytes (one window), which fits the 16-bit length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/file_io.h"

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual int IsReady() = 0;
  virtual void Write(const uint8_t* buffer, uint16_t length) = 0;
};

// Copies the output to memory. The destination has room for a given number
// of bytes; output beyond it is dropped and the sink marks itself overflowed,
// which fails the decode.
class MemorySink : public OutputSink {
 public:
  MemorySink(uint8_t* destination, std::size_t room)
      : writePos(destination), roomLeft(room) {}
  int IsReady() override { return writePos != nullptr; }
  void Write(const uint8_t* buffer, uint16_t length) override;
  bool Overflowed() const { return overflowed; }

  uint8_t* writePos;

 private:
  std::size_t roomLeft;
  bool overflowed = false;
};

// Writes the output to a file, or discards it when the file is InvalidFile.
class FileSink : public OutputSink {
 public:
  explicit FileSink(FileHandle file) : outputFile(file) {}
  int IsReady() override { return 1; }
  void Write(const uint8_t* buffer, uint16_t length) override;

  FileHandle outputFile;
};
