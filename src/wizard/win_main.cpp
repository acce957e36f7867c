// The setup program's entry point: one instance at a time, the command line,
// the relaunch from a removable disk, the setup data, the main window and
// the frame with the wizard's pages, then the actions after the wizard.
// Exit codes: 0 when another instance runs, when the window class cannot be
// registered, after a relaunch and when the wizard ran to its end; -1 when
// the path buffers cannot be had, the setup data cannot be loaded (none,
// unreadable or incomplete) or the main window cannot be created.
#include <windows.h>

#include "base/dll_search.h"
#include "base/system_family.h"
#include "base/window_handles.h"
#include "install/default_directory.h"
#include "package/dialog_templates.h"
#include "package/setup_data.h"
#include "package/setup_layout.h"
#include "wizard/after_wizard.h"
#include "wizard/command_line.h"
#include "wizard/frame_setup.h"
#include "wizard/instance.h"
#include "wizard/main_class.h"
#include "wizard/page_framework.h"
#include "wizard/program_state.h"
#include "wizard/relaunch.h"

namespace {

void ReadScreenSize() {
  ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  ScreenCenterX = ScreenWidth / 2;
  ScreenCenterY = ScreenHeight / 2;
}

// Creates the frame, places and shows the windows and runs the pages until
// the wizard ends; no page runs when the frame cannot be created.
void RunWizard() {
  void* frameTemplate = CopyDialogTemplate((SetupFlags & SetupFullScreen) != 0
                                               ? TemplateFrameFullScreen
                                               : TemplateFrameWindowed);
  if (frameTemplate == nullptr) return;
  if (CreateFrameDialog(frameTemplate) != nullptr) {
    PlaceAndShowMainWindow();
    RunPageLoop();
    /* result not looked at: closed from outside, it is gone */ DestroyWindow(FrameDialog);
    FrameDialog = nullptr;
  }
  FreeDialogTemplate(frameTemplate);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  /* result not looked at: older systems keep their own search */ RestrictDllSearch();
  int started = InitInstance(instance);
  if (started == InstanceRunning) return 0;
  // Nothing of the program works without its path buffers.
  if (started == InstanceNoMemory) return -1;
  DetectNtFamily();
  ParseCommandLine(commandLine);
  if (DeleteSelf) {
    ScheduleOwnDeletion();
  } else if (RelaunchFromTemporaryCopy(showCommand)) {
    ExitInstance();
    return 0;
  }
  if (!RegisterMainClass()) return 0;
  ReadScreenSize();
  if (!LoadSetupData()) return -1;
  ResolveDefaultDirectory();
  if (!CreateMainWindow()) return -1;

  RunWizard();
  StartScreenSaverInstallation();
  DestroyMainWindow();
  StartProgramAfterInstallation();
  FreeSetupData();
  ExitInstance();
  return 0;
}
