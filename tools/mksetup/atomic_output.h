// Output files that appear only when all of them are complete: each is
// written under a temporary name in its own directory and renamed to its
// real name by Commit. Until then an existing file of that name stays as it
// was; a set that is dropped without Commit removes its temporary files.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Throws BuildError when the folder that would hold path does not exist or
// is a file.
void CheckOutputFolder(const std::filesystem::path& path);

class AtomicOutputSet {
 public:
  AtomicOutputSet() = default;
  AtomicOutputSet(const AtomicOutputSet&) = delete;
  AtomicOutputSet& operator=(const AtomicOutputSet&) = delete;
  ~AtomicOutputSet();

  // A new temporary file that Commit renames to path. Throws BuildError
  // when it cannot be created.
  std::ofstream& Add(const std::filesystem::path& path);

  // Closes every file, checks that it was written whole, and renames them
  // in the order they were added. Throws BuildError on the first failure;
  // the temporary files not yet renamed are then removed.
  void Commit();

 private:
  struct Entry {
    std::filesystem::path finalPath;
    std::filesystem::path tempPath;
    std::unique_ptr<std::ofstream> stream;
    bool renamed = false;
  };
  void RemoveTemporaries();
  std::vector<Entry> entries_;
};
