/*
 * Maps the file read-only when mmap works and otherwise reads it into copy_, so view() covers the
 * mapping or the copy.
 */
#include "mksetup/mapped_file.h"

#include <sys/mman.h>

MappedFile::MappedFile(const InputFile& file) : size_(std::size_t(file.size())) {
  if (size_ == 0) return;
  void* mapping = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file.fd(), 0);
  if (mapping != MAP_FAILED) {
    mapping_ = mapping;
    data_ = static_cast<const uint8_t*>(mapping);
    return;
  }
  copy_.resize(size_);
  // A short read shrinks the copy, and size_ follows it.
  copy_.resize(file.ReadAt(0, copy_.data(), size_));
  data_ = copy_.data();
  size_ = copy_.size();
}

MappedFile::~MappedFile() {
  if (mapping_ != nullptr) munmap(mapping_, size_);
}
