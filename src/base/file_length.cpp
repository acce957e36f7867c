// The file length from the seek primitives of either platform.
#include "base/file_io.h"

uint32_t QueryFileLength(FileHandle file) {
  uint32_t saved = TellFile(file);
  uint32_t length = SeekFromEnd(file, 0);
  SeekFromStart(file, saved);
  return length;
}
