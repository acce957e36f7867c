// The progress of a build, shown on one line of the error stream that is
// written over while the files are packed:
//
//   mksetup: 12/40 files, 48.2 of 310.5 MB
//
// It is shown only when the error stream is a terminal (and not --quiet),
// so that logs and pipes get none of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

struct BuildProgress {
  std::size_t filesDone = 0, files = 0;
  uint64_t bytesDone = 0, bytes = 0;  // of the files' contents
};

using ProgressFunction = std::function<void(const BuildProgress&)>;

// "\rmksetup: 12/40 files, 48.2 of 310.5 MB" (MB of 1048576 bytes, one
// decimal).
std::string FormatProgress(const BuildProgress& progress);

// The line on the stream: nothing at all unless shown. Show writes the
// line again at most ten times a second, and always for the first and the
// last state; Finish (or the destructor) ends it with a line break.
class ProgressLine {
 public:
  ProgressLine(std::ostream& out, bool shown) : out_(out), shown_(shown) {}
  ~ProgressLine() { Finish(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Show(const BuildProgress& progress);
  void Finish();

 private:
  std::ostream& out_;
  bool shown_;
  bool written_ = false;
  std::chrono::steady_clock::time_point last_;
};
