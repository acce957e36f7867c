#include "wizard/frame_setup.h"

#include "base/window_handles.h"
#include "package/dialog_templates.h"
#include "package/setup_data.h"
#include "package/setup_layout.h"
#include "wizard/page_framework.h"
#include "wizard/program_state.h"

HWND CreateFrameDialog(const void* frameTemplate) {
  FrameDialog = DialogCopyEndsInside(frameTemplate)
                    ? CreateDialogIndirectParamA(ProgramInstance,
                                                 static_cast<LPCDLGTEMPLATEA>(frameTemplate),
                                                 MainWindow, FrameDialogProc, 0)
                    : nullptr;
  return FrameDialog;
}

void PlaceAndShowMainWindow() {
  if ((SetupFlags & SetupFullScreen) == 0) {
    RECT frame = {};
    /* result not looked at */ GetWindowRect(FrameDialog, &frame);
    /* result not looked at */ AdjustWindowRectEx(
        &frame, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE, 0);
    /* result not looked at */ SetWindowPos(MainWindow, nullptr, frame.left, frame.top,
                                            frame.right - frame.left,
                                            frame.bottom - frame.top, SWP_NOZORDER);
    /* result not looked at */ SetWindowPos(FrameDialog, nullptr, 0, 0, 0, 0,
                                            SWP_NOSIZE | SWP_NOZORDER);
  }
  /* result not looked at */ ShowWindow(MainWindow, SW_SHOWNORMAL);
  /* result not looked at */ UpdateWindow(MainWindow);
}
