// The main window: its class QuenlatClass, its creation and its end.
#pragma once

#include <windows.h>

// The class of the main window; a running setup is found by it.
constexpr char MainClassName[] = "QuenlatClass";
// The icon resource of the program, the class icon.
constexpr int MainIconId = 800;

// Registers QuenlatClass (MainWndProc, icon 800, arrow cursor, no
// background brush: the window paints itself). The class atom, 0 on failure.
ATOM RegisterMainClass();

// Creates MainWindow hidden at 0,0 in the size of the screen, titled with
// string (6, 0): an overlapped window with clipped children for the
// full-screen background, else a captioned window with a system menu and a
// minimise box, which is later sized to wrap the frame. 1 on success.
int CreateMainWindow();

// Destroys MainWindow when it exists and then dispatches messages until the
// quit message that its destruction posts. When MainWindow is already gone
// (closed from outside), nothing waits for messages.
void DestroyMainWindow();
