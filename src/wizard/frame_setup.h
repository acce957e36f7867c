// The frame dialog's creation and its place: inside the main window, which
// wraps it when the setup runs in a window.
#pragma once

#include <windows.h>

// Creates FrameDialog from the working copy of a frame template, a child of
// MainWindow run by FrameDialogProc. The frame, or null: also when the
// template does not end inside its copy, which counts as a frame that
// Windows cannot create.
HWND CreateFrameDialog(const void* frameTemplate);

// Without the full-screen background: sizes MainWindow so that its client
// area takes the frame where the frame stands now, and moves the frame to
// the client area's origin. Full screen: nothing moves. Then shows and
// paints MainWindow.
void PlaceAndShowMainWindow();
