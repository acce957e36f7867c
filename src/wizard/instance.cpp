#include "wizard/instance.h"

#include <ole2.h>

#include "base/path_buffers.h"
#include "wizard/dialog_look.h"
#include "wizard/main_class.h"
#include "wizard/program_state.h"

namespace {

// True when another instance's main window was found and brought forward.
bool BringRunningInstanceForward() {
  HWND running = FindWindowA(MainClassName, nullptr);
  if (running == nullptr) return false;
  HWND popup = GetLastActivePopup(running);
  /* result not looked at */ BringWindowToTop(running);
  if (IsIconic(running)) /* result not looked at */ ShowWindow(running, SW_RESTORE);
  if (popup != nullptr && popup != running) /* result not looked at */ BringWindowToTop(popup);
  return true;
}

}  // namespace

int InitInstance(HINSTANCE instance) {
  if (BringRunningInstanceForward()) return InstanceRunning;
  ProgramInstance = instance;
  /* result not looked at */ OleInitialize(nullptr);
  CreateDialogBrush();
  if (!AllocatePathBuffers()) return InstanceNoMemory;
  /* result not looked at */ GetModuleFileNameA(ProgramInstance, SetupFilePath, PathBufferSize);
  SetupFilePath[PathBufferSize - 1] = '\0';  // a cut name is not terminated
  return InstanceReady;
}

void ExitInstance() {
  OleUninitialize();
  FreePathBuffers();
  DeleteDialogGdiObjects();
}
