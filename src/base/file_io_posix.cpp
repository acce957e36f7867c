// The file primitives over POSIX file descriptors, for the native build of
// the portable code (tests, fuzzing, benchmarks).
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_io.h"

FileHandle OpenExistingFile(const char* path, int mode) {
  int flags = mode == OpenWrite ? O_WRONLY : mode == OpenReadWrite ? O_RDWR : O_RDONLY;
  return open(path, flags);
}

FileHandle CreateOutputFile(const char* path) {
  return open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

FileHandle CreateNewFile(const char* path) {
  return open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
}

int ReadExact(FileHandle file, void* buffer, uint32_t count) {
  return ReadAvailable(file, buffer, count) == count ? 0 : 1;
}

// A read or write that a signal interrupts before it moved any byte is
// made again, as the Windows calls never come back for a signal.
uint32_t ReadAvailable(FileHandle file, void* buffer, uint32_t count) {
  ssize_t got;
  do got = read(int(file), buffer, count);
  while (got < 0 && errno == EINTR);
  return got < 0 ? 0 : uint32_t(got);
}

int WriteExact(FileHandle file, const void* buffer, uint32_t count) {
  ssize_t written;
  do written = write(int(file), buffer, count);
  while (written < 0 && errno == EINTR);
  if (written < 0) return WriteFailed;
  return uint32_t(written) == count ? WriteOk : WriteShort;
}

namespace {
uint32_t Seek(FileHandle file, off_t distance, int whence) {
  off_t at = lseek(int(file), distance, whence);
  return at < 0 || at > 0xFFFFFFFE ? SeekFailed : uint32_t(at);
}
}  // namespace

uint32_t TellFile(FileHandle file) { return Seek(file, 0, SEEK_CUR); }
// Windows takes the offset as a signed distance, and one of 2 GB or more
// is a negative seek from the start, which fails.
uint32_t SeekFromStart(FileHandle file, uint32_t offset) {
  if (offset > MaxSeekOffset) return SeekFailed;
  return Seek(file, off_t(offset), SEEK_SET);
}
uint32_t SeekFromCurrent(FileHandle file, int32_t distance) {
  return Seek(file, distance, SEEK_CUR);
}
uint32_t SeekFromEnd(FileHandle file, int32_t distance) {
  return Seek(file, distance, SEEK_END);
}

int CloseFile(FileHandle file) { return close(int(file)) == 0 ? 1 : 0; }
