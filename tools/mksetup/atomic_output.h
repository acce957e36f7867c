// Output files that appear only when all of them are complete: each is
// written under a temporary name in its own directory and renamed to its
// real name by Commit. Until then an existing file of that name stays as it
// was; a set that is dropped without Commit removes its temporary files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Throws BuildError when the folder that would hold path does not exist or
// is a file.
void CheckOutputFolder(const std::filesystem::path& path);

// Throws the BuildError for a file that cannot be made in path's folder,
// with the system's reason (an errno value, 0 for none).
[[noreturn]] void ThrowCannotCreate(const std::filesystem::path& path, int reason);

// One file of the set, open for writing. Every write that fails (a full
// disk, a file size limit) throws BuildError naming the output and the
// system's reason.
class OutputFile {
 public:
  OutputFile(const std::filesystem::path& finalPath, int fd) : finalPath_(finalPath), fd_(fd) {}
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const uint8_t* data, std::size_t size);
  void Write(const std::string& text) {
    Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  // Appends count bytes of the file from offset, in the kernel where it can.
  void CopyFrom(int fd, uint64_t offset, uint64_t count);
  // Closes the file; throws when the system reports a failed write.
  void Close();

 private:
  [[noreturn]] void Fail(int reason) const;
  std::filesystem::path finalPath_;
  int fd_;
};

class AtomicOutputSet {
 public:
  AtomicOutputSet() = default;
  AtomicOutputSet(const AtomicOutputSet&) = delete;
  AtomicOutputSet& operator=(const AtomicOutputSet&) = delete;
  ~AtomicOutputSet();

  // A new temporary file that Commit renames to path. Throws BuildError
  // when it cannot be created.
  OutputFile& Add(const std::filesystem::path& path);

  // Closes every file, checks that it was written whole, and renames them
  // in the order they were added. Throws BuildError on the first failure;
  // the temporary files not yet renamed are then removed.
  void Commit();

 private:
  struct Entry {
    std::filesystem::path finalPath;
    std::filesystem::path tempPath;
    std::unique_ptr<OutputFile> file;
    bool renamed = false;
  };
  void RemoveTemporaries();
  std::vector<Entry> entries_;
};
