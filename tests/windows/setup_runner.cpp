// Runs a setup program to its end for scripts: starts the command line given
// as its arguments, waits (bounded) for the program's main window, closes it
// from outside with WM_CLOSE and exits with the program's exit code. A
// program that ends before any window appears (a failure) is not touched.
// Exit code 254 when the program cannot be started or does not end in time.
#include <windows.h>

#include <string>

#include "support/setup_window.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    line += (i > 1 ? " " : "") +
            (argument.find(' ') != std::string::npos ? "\"" + argument + "\"" : argument);
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return 254;
  HWND window = setupwindow::WaitForSetupWindow(process.hProcess, process.dwProcessId, 60000);
  if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
  DWORD code = 254;
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
    GetExitCodeProcess(process.hProcess, &code);
  else
    TerminateProcess(process.hProcess, 254);
  return int(code);
}
