// A program that carries the patch area, as the setup program does, and
// loads the setup data appended to itself or to the file named on its
// command line. It answers its own message boxes (OK) and writes what it saw
// to a report file: probe [setup file | -] report.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "package/setup_data.h"
#include "package/string_groups.h"
#include "support/message_box_answerer.h"
#include "base/path_buffers.h"

int main(int argc, char** argv) {
  if (argc < 3 || !AllocatePathBuffers()) return 100;
  if (std::strcmp(argv[1], "-") == 0)
    GetModuleFileNameA(nullptr, SetupFilePath, PathBufferSize);
  else
    lstrcpynA(SetupFilePath, argv[1], PathBufferSize);
  int result;
  testsupport::MessageBoxAnswerer answerer;
  answerer.Answer(IDOK).Answer(IDOK);
  result = LoadSetupData();
  FILE* report = std::fopen(argv[2], "wb");
  if (report == nullptr) return 101;
  std::fprintf(report, "result=%d\noffset=%u\ntitle=%s\nflags=%u\nstartpage=%u\ndir=%s\n",
               result, SetupDataOffset, GetGroupString(6, 0), SetupFlags,
               unsigned(SetupStartPage), InstallDir);
  for (const auto& box : answerer.Seen())
    std::fprintf(report, "box=[%s] %s\n", box.caption.c_str(), box.text.c_str());
  std::fclose(report);
  FreeSetupData();
  FreePathBuffers();
  return result ? 0 : 3;
}
