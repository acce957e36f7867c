// Window handles owned by the wizard; the setup messages choose their owner
// from them.
#pragma once

#include <windows.h>

extern HWND MainWindow;   // null until the main window exists
extern HWND FrameDialog;  // null while no frame dialog exists
