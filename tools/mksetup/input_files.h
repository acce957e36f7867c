// Reading the input files that the script names: whole contents or in
// pieces, and the last write time as a Windows FILETIME.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "mksetup/byte_buffer.h"
#include "mksetup/setup_script.h"

// The whole file. Throws BuildError "script:line: key: there is no <what>
// '/full/path' ...", or that it is a folder, or that it or a folder on its
// path cannot be read.
Bytes ReadInputFile(const ScriptPath& file, const std::string& scriptName, const char* what);

// A file of the script opened for reading in pieces, with its size when it
// was opened. The constructor throws as ReadInputFile; so does ReadAt when
// the system cannot read the file.
class InputFile {
 public:
  InputFile(const ScriptPath& file, const std::string& scriptName, const char* what);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  uint64_t size() const { return size_; }
  int fd() const { return fd_; }
  // Reads up to count bytes from offset; fewer only at the file's end.
  std::size_t ReadAt(uint64_t offset, uint8_t* buffer, std::size_t count) const;

 private:
  const ScriptPath& file_;
  const std::string& scriptName_;
  const char* what_;
  int fd_ = -1;
  uint64_t size_ = 0;
};

// The same for a file named on the command line (no script line). hint
// follows the message when the file is missing or a folder: it tells the
// order of the arguments, and such a file then counts as given in another
// one's place (ArgumentError).
Bytes ReadNamedFile(const std::filesystem::path& path, const char* what,
                    const std::string& hint = "");

// The file's last write time as a FILETIME (100-ns intervals since
// 1601-01-01 UTC). Throws BuildError as ReadInputFile.
uint64_t LastWriteFileTime(const ScriptPath& file, const std::string& scriptName);

