// A fresh directory under the prefix's temporary directory, removed with
// everything in it when the object goes.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  // Path of a name inside the directory.
  std::string operator/(const std::string& name) const;
  // Writes a file with the given bytes; returns its path.
  std::string WriteFile(const std::string& name, const std::string& bytes) const;
  static std::string ReadFile(const std::string& path);

 private:
  std::string path_;
};

// The names in a directory (without "." and ".."), in the order the system
// lists them; none when it does not exist.
std::vector<std::string> DirectoryNames(const std::string& directory);

// Removes a directory tree; clears read-only attributes on the way.
void RemoveTree(const std::string& path);

}  // namespace testsupport
