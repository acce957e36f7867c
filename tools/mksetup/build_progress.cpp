#include "mksetup/build_progress.h"

#include <cstdio>

std::string FormatProgress(const BuildProgress& p) {
  char line[128];
  std::snprintf(line, sizeof line, "\rmksetup: %zu/%zu files, %.1f of %.1f MB", p.filesDone, p.files,
                double(p.bytesDone) / 1048576.0, double(p.bytes) / 1048576.0);
  return line;
}

void ProgressLine::Show(const BuildProgress& progress) {
  if (!shown_) return;
  auto now = std::chrono::steady_clock::now();
  bool last = progress.filesDone == progress.files;
  if (written_ && !last && now - last_ < std::chrono::milliseconds(100)) return;
  out_ << FormatProgress(progress) << std::flush;
  written_ = true;
  last_ = now;
}

void ProgressLine::Finish() {
  if (written_) out_ << "\n" << std::flush;
  written_ = false;
}
