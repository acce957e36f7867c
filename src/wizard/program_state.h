// Process-wide values that the entry point settles at start and the windows
// read: the program's instance and the screen size.
#pragma once

#include <windows.h>

extern HINSTANCE ProgramInstance;  // the program's instance; null until start-up keeps it
extern int ScreenWidth;            // GetSystemMetrics(SM_CXSCREEN) at start-up
extern int ScreenHeight;           // GetSystemMetrics(SM_CYSCREEN) at start-up
extern int ScreenCenterX;          // ScreenWidth / 2, any remainder dropped
extern int ScreenCenterY;          // ScreenHeight / 2, any remainder dropped
