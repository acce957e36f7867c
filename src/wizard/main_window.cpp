#include "wizard/main_window.h"

#include "base/page_state.h"
#include "base/window_handles.h"
#include "package/setup_data.h"
#include "package/setup_layout.h"
#include "wizard/background.h"
#include "wizard/progress_page.h"

namespace {

// The window goes, also when something outside closed it: the quit message
// ends the running page's message loop, and with MainWindow cleared nothing
// afterwards waits for messages of a window that is gone.
void OnDestroy(HWND window) {
  PostQuitMessage(0);
  if (window == MainWindow) MainWindow = nullptr;
}

// True when the background was painted.
bool OnPaint(HWND window) {
  if ((SetupFlags & SetupFullScreen) == 0 || IsIconic(window)) return false;
  PaintBackground(window, BackgroundPicture, BackgroundPictureSize, BackgroundText,
                  BackgroundTextStyle, BackgroundTextStyleSize);
  return true;
}

// The frame draws its caption active or inactive with the application.
void OnActivateApp(WPARAM active) {
  if (FrameDialog != nullptr)
    /* result not looked at */ PostMessageA(FrameDialog, WM_NCACTIVATE, active, 0);
}

// True when the command is taken here and not passed on.
bool OnSysCommand(WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_MAXIMIZE:
    case SC_RESTORE:
      if (FrameDialog != nullptr) /* result not looked at */ ShowWindow(FrameDialog, SW_SHOWNORMAL);
      return false;
    case SC_CLOSE:
      // Without a question, except while files are extracted: then it is
      // the progress page's Cancel, which asks.
      if (!CloseAsProgressCancel()) PageResult = PageCancel;
      return true;
    default:
      return false;
  }
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      OnDestroy(window);
      break;
    case WM_PAINT:
      if (OnPaint(window)) return 0;
      break;
    case WM_ACTIVATEAPP:
      OnActivateApp(wParam);
      break;
    case WM_SYSCOMMAND:
      if (OnSysCommand(wParam)) return 0;
      break;
    case WM_CLOSE:
      // Closed from outside while files are extracted: the progress page's
      // Cancel, and the window stays; otherwise the window goes.
      if (CloseAsProgressCancel()) return 0;
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
