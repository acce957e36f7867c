#include "package/file_checksum.h"

#include "base/checksum.h"
#include "base/file_io.h"
#include "base/memory.h"

uint32_t ComputeFileChecksum(FileHandle file) {
  uint32_t remaining = QueryFileLength(file);
  uint32_t c = 0;
  uint8_t* buffer = nullptr;
  if (!AllocMemory(ChecksumBufferSize, buffer)) return 0;
  while (remaining != 0) {
    uint32_t n = remaining < ChecksumBufferSize ? remaining : ChecksumBufferSize;
    /* result not looked at */ ReadExact(file, buffer, n);
    c = ComputeChecksum(buffer, n, c);
    remaining -= n;
  }
  FreeAndClear(buffer);
  return c;
}
