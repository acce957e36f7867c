// libFuzzer target: arbitrary bytes as the setup data behind a small program
// part, loaded by LoadSetupData; then every string of every group and every
// string of every record of the file list is read, and every template is
// looked up. Nothing may read outside a loaded block.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/volume_state.h"
#include "package/file_list.h"
#include "package/setup_data.h"
#include "package/setup_layout.h"
#include "package/show_setup_message.h"
#include "package/string_groups.h"
#include "base/path_buffers.h"

extern "C" volatile uint8_t SetupPatchArea[];

int ShowSetupMessage(const char* text, unsigned) { return text[0] ? 1 : 1; }

namespace {
constexpr uint32_t ProgramPartSize = 16;
volatile size_t Sink;  // keeps the reads from being optimised away

void ReadEverything() {
  for (int g = 0; g < StringGroupCount; ++g)
    for (int i = 0; i < 40; ++i) Sink = Sink + std::strlen(GetGroupString(g, i));
  const FileRecord* record = FirstFileRecord;
  for (uint32_t n = 0; n < FileCount; ++n, record = NextFileRecord(record))
    for (int s = 0; s < RecordStringCount; ++s)
      Sink = Sink + std::strlen(GetRecordString(record, s));
  if (InstallDir) Sink = Sink + std::strlen(InstallDir);
  for (char* text : {BackgroundText, UninstallDisplayName, InstallDirRegKey,
                     InstallDirRegValue, InstallDirIniFile, InstallDirIniSection,
                     InstallDirIniKey})
    if (text) Sink = Sink + std::strlen(text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    AllocatePathBuffers();
    for (int i = 0; i < 4; ++i)
      SetupPatchArea[PatchAreaOffsetField + i] = uint8_t(ProgramPartSize >> (8 * i));
    return true;
  }();
  (void)ready;
  int fd = memfd_create("setup", 0);
  if (fd < 0) return 0;
  uint8_t program[ProgramPartSize] = {'M', 'Z'};
  if (write(fd, program, sizeof program) != ssize_t(sizeof program) ||
      (size && write(fd, data, size) != ssize_t(size))) {
    close(fd);
    return 0;
  }
  std::snprintf(SetupFilePath, PathBufferSize, "/proc/self/fd/%d", fd);
  if (LoadSetupData()) ReadEverything();
  FreeSetupData();
  FileCount = 0;
  FirstFileRecord = nullptr;
  close(fd);
  return 0;
}
