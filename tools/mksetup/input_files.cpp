#include "mksetup/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

#include "mksetup/build_error.h"
#include "mksetup/script_values.h"

namespace fs = std::filesystem;

namespace {

// 0 when the whole file is in *out; else the system's error number
// (Diagnose says why a path that is no regular file is refused).
int ReadAll(const fs::path& path, Bytes* out) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return error ? error.value() : EISDIR;
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return errno != 0 ? errno : EIO;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.bad() ? EIO : 0;
}

// Why a file could not be read, found after the failure.
struct ReadFailure {
  enum Kind { Missing, Folder, FolderOnPathLocked, LinkLoop, Unreadable } kind;
  fs::path looked;     // the path from the root, as it was looked for
  fs::path folder;     // FolderOnPathLocked: the folder that cannot be searched
  std::string reason;  // the system's words, as "Permission denied"
};

ReadFailure Diagnose(const fs::path& path, int readError) {
  ReadFailure failure{ReadFailure::Unreadable, path, {}, {}};
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (!error) failure.looked = absolute.lexically_normal();
  fs::file_status status = fs::status(failure.looked, error);
  if (status.type() == fs::file_type::not_found) {
    failure.kind = ReadFailure::Missing;
  } else if (status.type() == fs::file_type::directory) {
    failure.kind = ReadFailure::Folder;
  } else if (!error && status.type() != fs::file_type::regular) {
    failure.reason = "not a regular file";
  } else if (error.value() == ELOOP) {
    failure.kind = ReadFailure::LinkLoop;
    failure.reason = error.message();
  } else if (error) {
    // The innermost folder on the path that can be looked at, but not into.
    failure.kind = ReadFailure::FolderOnPathLocked;
    failure.reason = error.message();
    failure.folder = failure.looked.parent_path();
    auto cannotLookAt = [&error](const fs::path& folder) {
      return fs::status(folder, error).type() == fs::file_type::none && error;
    };
    while (failure.folder.has_relative_path() && cannotLookAt(failure.folder))
      failure.folder = failure.folder.parent_path();
  } else {
    failure.reason = std::generic_category().message(readError);
  }
  return failure;
}

// The words for a file that is there but cannot be read; subject names it
// ("the source file '...'", "the setup program").
std::string CannotRead(const std::string& subject, const ReadFailure& failure) {
  if (failure.kind == ReadFailure::FolderOnPathLocked)
    return "cannot read " + subject + ": the folder '" + failure.folder.string() +
           "' on its path cannot be read (" + failure.reason + "); allow reading it";
  if (failure.kind == ReadFailure::LinkLoop)
    return "cannot read " + subject + ": its path runs into a loop of symbolic links (" +
           failure.reason + "); make the links lead to the file";
  return "cannot read " + subject + " (" + failure.reason + ")";
}

// Nanoseconds from 1970-01-01 UTC of a file time. The file clock's epoch
// differs between standard libraries (1970, 1601, 2174) but always by whole
// seconds, so the offset is measured once against the system clock and
// rounded to seconds, which takes out the moment between the two readings.
int64_t UnixNanoseconds(fs::file_time_type time) {
  using namespace std::chrono;
  auto fileNow = fs::file_time_type::clock::now();
  auto systemNow = system_clock::now();
  nanoseconds epochOffset = duration_cast<nanoseconds>(fileNow.time_since_epoch()) -
                            duration_cast<nanoseconds>(systemNow.time_since_epoch());
  seconds roundedOffset = round<seconds>(epochOffset);
  return (duration_cast<nanoseconds>(time.time_since_epoch()) - roundedOffset).count();
}

// The message for a file of the script that could not be opened or read.
[[noreturn]] void ThrowUnreadable(const ScriptPath& file, const std::string& scriptName,
                                  const char* what, int readError) {
  ReadFailure failure = Diagnose(file.path, readError);
  std::string name = "'" + failure.looked.string() + "'";
  std::string problem;
  switch (failure.kind) {
    case ReadFailure::Missing:
      problem = "there is no " + std::string(what) + " " + name +
                " (a relative name counts from the script's folder)";
      break;
    case ReadFailure::Folder:
      problem = name + " is a folder; name the " + std::string(what) + " itself";
      break;
    case ReadFailure::FolderOnPathLocked:
    case ReadFailure::LinkLoop:
    case ReadFailure::Unreadable:
      problem = CannotRead("the " + std::string(what) + " " + name, failure);
      break;
  }
  throw BuildError(Located(scriptName, file.line,
                           (file.key.empty() ? "" : file.key + ": ") + problem));
}

}  // namespace

Bytes ReadInputFile(const ScriptPath& file, const std::string& scriptName, const char* what) {
  Bytes bytes;
  int readError = ReadAll(file.path, &bytes);
  if (readError == 0) return bytes;
  ThrowUnreadable(file, scriptName, what, readError);
}

InputFile::InputFile(const ScriptPath& file, const std::string& scriptName, const char* what)
    : file_(file), scriptName_(scriptName), what_(what) {
  std::error_code error;
  // A pipe or a device would block or never end: refused before it is opened.
  if (!fs::is_regular_file(file.path, error)) ThrowUnreadable(file, scriptName, what, EISDIR);
  fd_ = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) ThrowUnreadable(file, scriptName, what, errno);
  struct stat status;
  if (fstat(fd_, &status) != 0) {
    int reason = errno;
    close(fd_);
    ThrowUnreadable(file, scriptName, what, reason);
  }
  size_ = uint64_t(status.st_size);
}

InputFile::~InputFile() { close(fd_); }

std::size_t InputFile::ReadAt(uint64_t offset, uint8_t* buffer, std::size_t count) const {
  std::size_t got = 0;
  while (got < count) {
    ssize_t n = pread(fd_, buffer + got, count - got, off_t(offset + got));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowUnreadable(file_, scriptName_, what_, errno);
    }
    got += std::size_t(n);
  }
  return got;
}

Bytes ReadNamedFile(const fs::path& path, const char* what, const std::string& hint) {
  Bytes bytes;
  int readError = ReadAll(path, &bytes);
  if (readError == 0) return bytes;
  ReadFailure failure = Diagnose(path, readError);
  std::string problem;
  switch (failure.kind) {
    case ReadFailure::Missing:
      problem = "there is no such file to read as " + std::string(what) + hint;
      if (!hint.empty()) throw ArgumentError(path.string() + ": " + problem);
      break;
    case ReadFailure::Folder:
      problem = "this is a folder, not " + std::string(what) + hint;
      if (!hint.empty()) throw ArgumentError(path.string() + ": " + problem);
      break;
    case ReadFailure::FolderOnPathLocked:
    case ReadFailure::LinkLoop:
    case ReadFailure::Unreadable:
      problem = CannotRead(what, failure);
      break;
  }
  throw BuildError(path.string() + ": " + problem);
}

uint64_t LastWriteFileTime(const ScriptPath& file, const std::string& scriptName) {
  std::error_code error;
  fs::file_time_type time = fs::last_write_time(file.path, error);
  if (error)
    throw BuildError(Located(scriptName, file.line,
                             "cannot read the time of '" + file.path.string() + "'"));
  int64_t nanoseconds = UnixNanoseconds(time);
  // Floor division, so times before 1970 keep their order.
  int64_t seconds = nanoseconds / 1000000000;
  int64_t rest = nanoseconds % 1000000000;
  if (rest < 0) {
    seconds -= 1;
    rest += 1000000000;
  }
  return FileTimeFromUnixSeconds(seconds) + uint64_t(rest / 100);
}
