#include "wizard/main_class.h"

#include "base/window_handles.h"
#include "package/setup_data.h"
#include "package/setup_layout.h"
#include "package/string_groups.h"
#include "wizard/main_window.h"
#include "wizard/program_state.h"

ATOM RegisterMainClass() {
  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = MainWndProc;
  windowClass.hInstance = ProgramInstance;
  windowClass.hIcon = LoadIconA(ProgramInstance, MAKEINTRESOURCEA(MainIconId));
  windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  windowClass.lpszClassName = MainClassName;
  return RegisterClassA(&windowClass);
}

int CreateMainWindow() {
  DWORD style = (SetupFlags & SetupFullScreen) != 0
                    ? WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN
                    : WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  MainWindow = CreateWindowExA(0, MainClassName, GetGroupString(6, 0), style, 0, 0,
                               ScreenWidth, ScreenHeight, nullptr, nullptr,
                               ProgramInstance, nullptr);
  return MainWindow != nullptr;
}

void DestroyMainWindow() {
  if (MainWindow == nullptr) return;
  /* result not looked at */ DestroyWindow(MainWindow);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
}
