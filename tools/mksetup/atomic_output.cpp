#include "mksetup/atomic_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "mksetup/build_error.h"

namespace fs = std::filesystem;

namespace {

// ".NAME.tmp-XXXXXXXX" beside the final path, not yet existing.
fs::path TemporaryName(const fs::path& finalPath) {
  static std::mt19937 random{std::random_device{}()};
  fs::path directory = finalPath.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", unsigned(random()));
    fs::path candidate =
        directory / ("." + finalPath.filename().string() + ".tmp-" + suffix);
    std::error_code error;
    bool taken = fs::exists(candidate, error);
    // A folder that cannot be searched: creating the file says why.
    if (error || !taken) return candidate;
  }
  throw BuildError(finalPath.string() + ": no free temporary name in its directory");
}

fs::path FolderOf(const fs::path& path) {
  return path.parent_path().empty() ? fs::path(".") : path.parent_path();
}

}  // namespace

void CheckOutputFolder(const fs::path& path) {
  fs::path folder = FolderOf(path);
  std::error_code error;
  fs::file_status status = fs::status(folder, error);
  if (status.type() == fs::file_type::not_found)
    throw BuildError(path.string() + ": there is no folder '" + folder.string() +
                     "' to write it in; make the folder first, or name another output");
  if (!error && status.type() != fs::file_type::directory)
    throw BuildError(path.string() + ": '" + folder.string() +
                     "' is a file, not a folder to write the output in");
}

void ThrowCannotCreate(const fs::path& path, int reason) {
  throw BuildError(path.string() + ": cannot create a file in its folder '" +
                   FolderOf(path).string() + "'" +
                   (reason != 0 ? " (" + std::generic_category().message(reason) + ")" : "") +
                   "; choose a folder that you may write to");
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
}

void OutputFile::Fail(int reason) const {
  throw BuildError(finalPath_.string() + ": cannot write it whole (" +
                   std::generic_category().message(reason) + ")");
}

void OutputFile::Write(const uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
    data += n;
    size -= std::size_t(n);
  }
}

void OutputFile::CopyFrom(int fd, uint64_t offset, uint64_t count) {
  constexpr std::size_t Piece = std::size_t(1) << 20;
  while (count > 0) {
    std::size_t want = std::size_t(std::min<uint64_t>(count, uint64_t(1) << 30));
    off_t from = off_t(offset);
    ssize_t n = copy_file_range(fd, &from, fd_, nullptr, want, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT || errno == EIO)) Fail(errno);
    if (n <= 0) break;  // not supported between these files: copied below
    offset += uint64_t(n);
    count -= uint64_t(n);
  }
  std::vector<uint8_t> buffer(std::size_t(std::min<uint64_t>(count, Piece)));
  while (count > 0) {
    std::size_t want = std::size_t(std::min<uint64_t>(count, buffer.size()));
    ssize_t n = pread(fd, buffer.data(), want, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw BuildError(finalPath_.string() + ": cannot read the packed files back (" +
                       std::generic_category().message(n < 0 ? errno : EIO) + ")");
    Write(buffer.data(), std::size_t(n));
    offset += uint64_t(n);
    count -= uint64_t(n);
  }
}

void OutputFile::Close() {
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) Fail(errno);
}

AtomicOutputSet::~AtomicOutputSet() { RemoveTemporaries(); }

OutputFile& AtomicOutputSet::Add(const fs::path& path) {
  if (path.filename().empty()) throw BuildError(path.string() + ": not a file name");
  CheckOutputFolder(path);
  Entry entry;
  entry.finalPath = path;
  entry.tempPath = TemporaryName(path);
  int fd = open(entry.tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) ThrowCannotCreate(path, errno);
  entry.file = std::make_unique<OutputFile>(path, fd);
  entries_.push_back(std::move(entry));
  return *entries_.back().file;
}

void AtomicOutputSet::Commit() {
  for (Entry& e : entries_) e.file->Close();
  for (Entry& e : entries_) {
    std::error_code error;
    fs::rename(e.tempPath, e.finalPath, error);
    if (error)
      throw BuildError(e.finalPath.string() + ": cannot replace it (" + error.message() + ")");
    e.renamed = true;
  }
}

void AtomicOutputSet::RemoveTemporaries() {
  for (Entry& e : entries_) {
    if (e.renamed) continue;
    e.file.reset();
    std::error_code ignored;
    fs::remove(e.tempPath, ignored);
  }
  entries_.clear();
}
