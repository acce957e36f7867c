// Finding the main window of a running setup program (class QuenlatClass)
// from outside, with a bounded poll.
#pragma once

#include <windows.h>

namespace setupwindow {

struct Search {
  DWORD processId;  // 0: a window of any process
  HWND found;
};

inline BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam) {
  Search* search = reinterpret_cast<Search*>(lParam);
  char name[32];
  if (GetClassNameA(window, name, sizeof name) == 0 || lstrcmpA(name, "QuenlatClass") != 0 ||
      !IsWindowVisible(window))
    return TRUE;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (search->processId != 0 && owner != search->processId) return TRUE;
  search->found = window;
  return FALSE;
}

// The shown top-level QuenlatClass window of the process (any process for
// 0), or null. The window is created hidden and shown with the frame.
inline HWND FindSetupWindow(DWORD processId) {
  Search search = {processId, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Polls every 50 ms for the process's setup window, up to timeoutMs. Null
// when the time ran out or the process (when given) ended first.
inline HWND WaitForSetupWindow(HANDLE process, DWORD processId, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    HWND window = FindSetupWindow(processId);
    if (window != nullptr) return window;
    if (GetTickCount() - start >= timeoutMs) return nullptr;
    if (process != nullptr) {
      if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0) return FindSetupWindow(processId);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, 0);  // the poll's pace
    }
  }
}

}  // namespace setupwindow
