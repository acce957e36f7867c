// How the installing step reports to the progress display, which belongs to
// the wizard above this folder: through two functions that the wizard hands
// over when its progress page starts. While none are set, nothing is shown.
#pragma once

struct ProgressReport {
  // The file being installed (its full destination path).
  void (*showCurrentFile)(const char* path);
  // The share of the file list done, 0 to 100.
  void (*setProgressPercent)(int percent);
};

extern ProgressReport InstallProgress;
