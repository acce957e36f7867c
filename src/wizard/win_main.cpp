// The setup program's entry point: takes its own path and the command line,
// loads the setup data, settles the default installation directory, and
// releases everything again. Exit codes: -1 when
// the setup data cannot be loaded (none, unreadable or incomplete), else 0.
#include <windows.h>

#include "base/path_buffers.h"
#include "install/default_directory.h"
#include "package/setup_data.h"
#include "wizard/command_line.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  // Nothing of the program works without its path buffers.
  if (!AllocatePathBuffers()) return -1;
  /* result not looked at */ GetModuleFileNameA(instance, SetupFilePath,
                                                PathBufferSize);
  SetupFilePath[PathBufferSize - 1] = '\0';  // a cut name is not terminated
  ParseCommandLine(commandLine);
  if (!LoadSetupData()) return -1;
  ResolveDefaultDirectory();  // InstallDir: not read yet

  FreeSetupData();
  FreePathBuffers();
  return 0;
}
