/*
 * Holds the packed streams in an unnamed temporary file in the output's folder. It uses O_TMPFILE
 * where it exists, else a mkostemp file unlinked at once. WriteAt writes at offsets with pwrite,
 * and Release punches holes in ranges already copied out.
 */
#include "mksetup/file_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "mksetup/atomic_output.h"
#include "mksetup/build_error.h"

namespace fs = std::filesystem;

FileSpool::FileSpool(const fs::path& output) : output_(output) {
  CheckOutputFolder(output);
  // An output given without a folder lives in the current directory.
  fs::path folder = output.parent_path().empty() ? fs::path(".") : output.parent_path();
#ifdef O_TMPFILE
  fd_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  // File systems without unnamed files: a named one, unlinked at once.
  if (fd_ < 0 && errno != EACCES && errno != EROFS && errno != ENOSPC) {
    std::string name = (folder / ".mksetup-spool-XXXXXX").string();
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) unlink(name.c_str());
  }
  if (fd_ < 0) ThrowCannotCreate(output, errno);
}

FileSpool::~FileSpool() { close(fd_); }

void FileSpool::Release(uint64_t offset, uint64_t count) {
  // KEEP_SIZE leaves the file's length unchanged so later offsets stay valid. The result is not
  // checked, so where punching fails the space simply stays taken.
  if (count > 0) fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(offset), off_t(count));
}

void FileSpool::WriteAt(uint64_t offset, const uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = pwrite(fd_, data, size, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes is reported as a full disk.
      int reason = n < 0 ? errno : ENOSPC;
      fs::path folder = output_.parent_path().empty() ? fs::path(".") : output_.parent_path();
      throw BuildError(output_.string() + ": cannot hold the packed files in a temporary file in " +
                       "its folder '" + folder.string() + "' (" +
                       std::generic_category().message(reason) + ")");
    }
    data += n;
    size -= std::size_t(n);
    offset += uint64_t(n);
  }
}
