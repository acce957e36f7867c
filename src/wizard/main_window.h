// The window procedure of the main window (class QuenlatClass): it paints
// the full-screen background, passes the application's activation on to the
// frame dialog and turns the close command into a cancel of the running
// page.
#pragma once

#include <windows.h>

// WM_DESTROY: posts the quit message (and clears MainWindow when it is this
// window), then default processing. WM_PAINT: in full-screen mode, while
// not minimised, PaintBackground with the background picture, text and
// style, result 0; otherwise default processing. WM_ACTIVATEAPP: posts
// WM_NCACTIVATE (wParam, 0) to the frame dialog when it exists, then
// default processing. WM_SYSCOMMAND: SC_MAXIMIZE and SC_RESTORE show the
// frame dialog normally before the default processing; SC_CLOSE only sets
// PageResult to PageCancel, result 0, the window stays. While the progress
// page extracts files, SC_CLOSE and WM_CLOSE are its Cancel instead
// (CloseAsProgressCancel), result 0, the window stays. Everything else,
// WM_CLOSE included (which destroys the window), goes to DefWindowProcA.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
