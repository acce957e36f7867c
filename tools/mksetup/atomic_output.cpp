#include "mksetup/atomic_output.h"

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

AtomicOutputSet::~AtomicOutputSet() { RemoveTemporaries(); }

std::ofstream& AtomicOutputSet::Add(const fs::path& path) {
  if (path.filename().empty()) throw BuildError(path.string() + ": not a file name");
  CheckOutputFolder(path);
  Entry entry;
  entry.finalPath = path;
  entry.tempPath = TemporaryName(path);
  errno = 0;
  entry.stream = std::make_unique<std::ofstream>(entry.tempPath, std::ios::binary | std::ios::trunc);
  if (!*entry.stream) {
    int reason = errno;
    throw BuildError(path.string() + ": cannot create a file in its folder '" +
                     FolderOf(path).string() + "'" +
                     (reason != 0 ? " (" + std::generic_category().message(reason) + ")" : "") +
                     "; choose a folder that you may write to");
  }
  entries_.push_back(std::move(entry));
  return *entries_.back().stream;
}

void AtomicOutputSet::Commit() {
  for (Entry& e : entries_) {
    e.stream->close();
    if (e.stream->fail()) throw BuildError(e.finalPath.string() + ": cannot write it whole");
  }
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
    if (e.stream->is_open()) e.stream->close();
    std::error_code ignored;
    fs::remove(e.tempPath, ignored);
  }
  entries_.clear();
}
