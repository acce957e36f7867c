#include "base/window_handles.h"

HWND MainWindow;
HWND FrameDialog;
