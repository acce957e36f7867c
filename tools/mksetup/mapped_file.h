// A file's content for the checks that look at parts of it (PE headers, a
// version resource, a font's naming table): mapped read-only, so that only
// the pages the checks touch are read. Where the file system cannot map
// the file, its first size bytes are read into memory instead.
#pragma once

#include <cstdint>

#include "mksetup/byte_buffer.h"
#include "mksetup/input_files.h"

class MappedFile {
 public:
  // The first file.size() bytes. Throws as InputFile::ReadAt.
  explicit MappedFile(const InputFile& file);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  ByteView view() const { return ByteView(data_, size_); }

 private:
  const uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;
  Bytes copy_;
};
