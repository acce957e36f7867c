#include "base/install_state.h"
#include "base/page_state.h"
#include "base/window_handles.h"
#include "package/setup_data.h"
#include "package/setup_messages.h"
#include "package/show_setup_message.h"
#include "package/string_groups.h"
#include "wizard/dialog_look.h"
#include "wizard/page_framework.h"
#include "wizard/paint_scope.h"
#include "wizard/picture.h"
#include "wizard/program_state.h"
#include "wizard/progress_page.h"

namespace {


// The left (or top) edge that centres a frame of size on center, kept
// inside a main window of size outer; 0 when it does not fit.
int CenteredEdge(int center, int size, int outer) {
  const int edge = center - size / 2;
  const int largest = outer - size;
  if (edge < 0 || largest < 0) return 0;
  return edge < largest ? edge : largest;
}

// Centres the frame on the screen's centre, inside the main window.
void PlaceFrame(HWND frame) {
  RECT outer = {}, own = {};
  /* result not looked at */ GetWindowRect(MainWindow, &outer);
  /* result not looked at */ GetWindowRect(frame, &own);
  const int x = CenteredEdge(ScreenCenterX, own.right - own.left, outer.right - outer.left);
  const int y = CenteredEdge(ScreenCenterY, own.bottom - own.top, outer.bottom - outer.top);
  /* result not looked at */ SetWindowPos(frame, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The panel first: drawing the picture narrows the clipping to its area.
void PaintFrame(HWND frame) {
  PaintScope paint(frame);
  if (paint.dc() == nullptr) return;
  DrawControlFrame(frame, paint.dc(), FramePanel, true);
  if (FramePicture != nullptr)
    DrawCenteredPicture(frame, paint.dc(), FramePictureArea, FramePicture, FramePictureSize);
}

// Cancel: at once when the page allows it, else after the user confirmed;
// then nothing is installed, started or opened after the wizard.
void OnCancel() {
  if (ButtonMask & CancelWithoutQuestion) {
    PageResult = PageCancel;
    return;
  }
  if (ShowSetupMessage(GetGroupString(MessageGroup, MessageCancelSetup),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  /* result not looked at */ ShowSetupMessage(GetGroupString(MessageGroup, MessageSetupCancelled),
                                              MB_ICONINFORMATION);
  PageResult = PageCancel;
  ScreenSaverRecord = nullptr;
  RunAfterRecord = nullptr;
  DocumentRecord = nullptr;
}

// A command the page did not claim: Next, Back or Cancel; others nothing.
void OnCommand(WPARAM wParam, LPARAM lParam) {
  if (PageDialog != nullptr && SendMessageA(PageDialog, WM_COMMAND, wParam, lParam) != 0) return;
  switch (LOWORD(wParam)) {
    case FrameNextButton:
      PageResult = PageNext;
      break;
    case FrameBackButton:
      PageResult = PageBack;
      break;
    case FrameCancelButton:
      OnCancel();
      break;
    default:
      break;
  }
}

// Minimising the frame minimises the main window; closing it cancels the
// page without a question, and the system's handling follows in both cases.
// While files are extracted, closing is the progress page's Cancel instead,
// and nothing follows it. True when the command was taken.
bool OnSysCommand(WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_MINIMIZE:
      /* result not looked at */ ShowWindow(MainWindow, SW_MINIMIZE);
      return false;
    case SC_CLOSE:
      if (CloseAsProgressCancel()) return true;
      PageResult = PageCancel;
      return false;
    default:
      return false;
  }
}

}  // namespace

INT_PTR CALLBACK FrameDialogProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      PlaceFrame(frame);
      ApplyDialogFont(frame);  // the first call makes DialogFont from the frame's font
      /* result not looked at */ PostMessageA(frame, WM_NCACTIVATE, TRUE, 0);
      return TRUE;
    case WM_PAINT:
      PaintFrame(frame);
      break;
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      break;
    case WM_SYSCOMMAND:
      if (OnSysCommand(wParam)) return TRUE;
      break;
    case WM_CLOSE:
      // The system's own handling of the close command ends here: passed on,
      // the dialog manager would post a Cancel command, which would also
      // end the closing page that the cancel leads to before it is shown.
      // While files are extracted it is the progress page's Cancel.
      /* result not looked at */ CloseAsProgressCancel();
      return TRUE;
    case WM_DESTROY:
      if (frame == FrameDialog) FrameDialog = nullptr;
      break;
    default:
      break;
  }
  return DialogDefaultProc(frame, message, wParam, lParam);
}
