// The packed streams of the files, in list order, in a temporary file in
// the output's folder until the setup file is written. The setup file's
// head holds every file's packed size and comes before the data, and the
// size of volume 0's data follows from the head's size, so the output can
// only be written once every file is packed; the streams wait here, on
// disk, instead of in memory. The file has no name (it is unlinked as soon
// as it is made), so nothing is left behind however the build ends.
#pragma once

#include <cstdint>
#include <filesystem>

class FileSpool {
 public:
  // Throws BuildError naming output when its folder takes no new file.
  explicit FileSpool(const std::filesystem::path& output);
  ~FileSpool();
  FileSpool(const FileSpool&) = delete;
  FileSpool& operator=(const FileSpool&) = delete;

  // Writes the bytes at offset. Throws BuildError naming the output and
  // the system's reason (a full disk).
  void WriteAt(uint64_t offset, const uint8_t* data, std::size_t size);

  // Gives the disk space of count bytes from offset back to the system
  // once they are copied out, so that the spool and the output together
  // never take much more than the output. Where the file system cannot do
  // that, the space stays taken until the spool is closed.
  void Release(uint64_t offset, uint64_t count);

  int fd() const { return fd_; }

 private:
  std::filesystem::path output_;
  int fd_ = -1;
};
