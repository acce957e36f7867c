#include "base/path_buffers.h"

#include "base/memory.h"

char* SetupFilePath;
char* VolumePath;
char* InstallDir;
char* DestinationPath;
char* TempFilePath;
char* MessageArgument;
char* UninstallerPath;

namespace {
char** const Buffers[] = {&SetupFilePath, &VolumePath,   &InstallDir,
                          &DestinationPath, &TempFilePath, &MessageArgument,
                          &UninstallerPath};
}

int AllocatePathBuffers() {
  for (char** buffer : Buffers) {
    if (!AllocZeroed(PathBufferSize, *buffer)) {
      FreePathBuffers();
      return 0;
    }
  }
  return 1;
}

void FreePathBuffers() {
  for (char** buffer : Buffers) FreeAndClear(*buffer);
}
