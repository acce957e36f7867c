#include "wizard/window_handles.h"

HWND MainWindow;
HWND FrameDialog;
