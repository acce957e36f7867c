// The texts of windows, also of windows of another process, and of message
// boxes.
#pragma once

#include <windows.h>

#include <string>

namespace testsupport {

// The static control that holds a message box's text.
constexpr int MessageBoxTextId = 0xFFFF;

// The text of any window (WM_GETTEXT, with a bound on the wait); "" for
// none.
std::string WindowText(HWND window);

// The text of a message box (its static text of id 0xFFFF).
std::string MessageBoxTextOf(HWND box);

}  // namespace testsupport
