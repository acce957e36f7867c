#include "wizard/progress_page.h"

#include <cstdint>

#include "base/install_state.h"
#include "base/page_state.h"
#include "base/volume_state.h"
#include "base/window_handles.h"
#include "install/finish_installation.h"
#include "install/install_file.h"
#include "package/data_volumes.h"
#include "package/setup_messages.h"
#include "package/show_setup_message.h"
#include "package/string_groups.h"
#include "wizard/page_framework.h"
#include "wizard/paint_scope.h"
#include "wizard/progress_display.h"

namespace {

constexpr UINT_PTR ProgressTimerId = 11;
constexpr UINT FirstTickDelay = 100;  // ms from the page's start to the first file
constexpr UINT NextTickDelay = 50;    // ms from the end of one file to the next
constexpr int CancelCaption = 5;      // (7,5): the Cancel button's caption here

// What SetTimer gave for the running timer; 0 while none runs.
UINT_PTR ProgressTimer;
// Set while the cancel question is open, and kept once the user confirmed
// it: ticks install nothing while it is set.
int32_t CancelPending;

// The rest of the list at once, without returning to the message loop, then
// the finishing step: the way on when no timer can be had.
void InstallRemainingFiles() {
  while (InstallNextFile() != 0) {
  }
  FinishInstallation();
}

void ArmTimer(HWND page, UINT delay) {
  ProgressTimer = SetTimer(page, ProgressTimerId, delay, nullptr);
  if (ProgressTimer == 0) InstallRemainingFiles();
}

// The page shows its progress and opens the data stream; when that fails
// the finishing step sends the wizard on to the finish page, which reports
// the file that could not be opened.
void OnInitDialog(HWND page) {
  SetProgressWindow(page);
  InitPage(page, ButtonCancel);
  SetButtonCaption(ButtonCancel, CancelCaption);
  if (OpenDataStream() == 0) {
    FinishInstallation();
    return;
  }
  CancelPending = 0;
  ArmTimer(page, FirstTickDelay);
}

// One file per tick. The timer stays stopped while the file is installed,
// so the message boxes the step may show cannot let a second tick in.
void OnTimer(HWND page) {
  if (ExtractionActive == 0 || CancelPending != 0) return;
  /* result not looked at */ KillTimer(page, ProgressTimerId);
  ProgressTimer = 0;
  if (InstallNextFile() == 0) {
    FinishInstallation();
    return;
  }
  ArmTimer(page, NextTickDelay);
}

// Cancel asks first. Confirmed, the page ends without the finishing step:
// what is installed stays, and nothing is installed as screen saver,
// started or opened after the wizard. A Cancel that arrives while the
// question is open (the close command of the main window can) is claimed
// and dropped.
INT_PTR OnCancel(HWND page) {
  if (CancelPending != 0) return MarkCommandHandled(page);
  CancelPending = 1;
  if (ShowSetupMessage(GetGroupString(MessageGroup, MessageCancelInstall),
                       MB_YESNO | MB_ICONQUESTION) == IDYES) {
    /* result not looked at */ ShowSetupMessage(GetGroupString(MessageGroup, MessageSetupCancelled),
                                                MB_ICONINFORMATION);
    PageResult = PageCancel;
    ScreenSaverRecord = nullptr;
    RunAfterRecord = nullptr;
    DocumentRecord = nullptr;
  } else {
    CancelPending = 0;  // the running timer goes on with the next file
  }
  return MarkCommandHandled(page);
}

void OnPaint(HWND page) {
  PaintScope paint(page);
  DrawProgressBar(page, paint.dc());  // a null context: the page's own
}

void OnDestroy(HWND page) {
  if (ProgressTimer != 0) {
    /* result not looked at */ KillTimer(page, ProgressTimerId);
    ProgressTimer = 0;
  }
  SetProgressWindow(nullptr);
}

}  // namespace

bool CloseAsProgressCancel() {
  if (ExtractionActive == 0 || ProgressWindow == nullptr || FrameDialog == nullptr) return false;
  /* result not looked at */ SendMessageA(
      FrameDialog, WM_COMMAND, MAKEWPARAM(FrameCancelButton, BN_CLICKED),
      reinterpret_cast<LPARAM>(GetDlgItem(FrameDialog, FrameCancelButton)));
  return true;
}

INT_PTR CALLBACK ProgressPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(page);
      return TRUE;
    case WM_TIMER:
      OnTimer(page);
      break;
    case WM_COMMAND:
      // With a start page the frame ends the page at once on Cancel.
      if (LOWORD(wParam) == FrameCancelButton && SingleStartPage() < 0) return OnCancel(page);
      break;
    case WM_PAINT:
      OnPaint(page);
      break;
    case WM_DESTROY:
      OnDestroy(page);
      break;
    default:
      break;
  }
  return DialogDefaultProc(page, message, wParam, lParam);
}
