#pragma once

#include <windows.h>

// Shows text in a message box captioned with string (6, 0), owned by the
// frame dialog when it exists, else by the main window (null before it
// exists). Returns the button pressed.
int ShowSetupMessage(const char* text, UINT type);
