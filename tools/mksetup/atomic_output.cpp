#include "mksetup/atomic_output.h"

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
    if (!fs::exists(candidate, error) && !error) return candidate;
  }
  throw BuildError(finalPath.string() + ": no free temporary name in its directory");
}

}  // namespace

AtomicOutputSet::~AtomicOutputSet() { RemoveTemporaries(); }

std::ofstream& AtomicOutputSet::Add(const fs::path& path) {
  if (path.filename().empty()) throw BuildError(path.string() + ": not a file name");
  Entry entry;
  entry.finalPath = path;
  entry.tempPath = TemporaryName(path);
  entry.stream = std::make_unique<std::ofstream>(entry.tempPath, std::ios::binary | std::ios::trunc);
  if (!*entry.stream)
    throw BuildError(path.string() + ": cannot create a file in its directory");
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
