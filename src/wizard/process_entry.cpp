// The setup program's process entry point, in place of the C runtime's
// start-up code (the program links with -nostartfiles). It passes WinMain
// what that code passes (the module, the command line past the program's
// name, the show command of the start-up information) and ends the process
// with WinMain's result.
//
// The program needs nothing else of the start-up code: it has no global
// constructors (the link fails if one appears: process_entry.ld), registers
// nothing with atexit (which only the start-up code defines), reads no argc,
// argv or environment, uses no stdio, floating point or thread-local data,
// and imports no data from DLLs without dllimport (--disable-auto-import), so
// it needs no pseudo-relocations. Nor does it use the C runtime DLL: its
// heap is kernel32's process heap, its string and memory functions and its
// long jump are its own (base/string_runtime.cpp, base/long_jump.h).
#include <windows.h>

namespace {

// Past the program's name, the first word of the command line (blanks inside
// double quotes belong to it), and past the blanks after it. Bytes are
// compared unsigned: a lead byte of a double-byte character is no blank.
char* SkipProgramName(char* line) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  bool quoted = false;
  for (; *line != '\0' && (quoted || !blank(*line)); ++line) {
    if (*line == '"') quoted = !quoted;
  }
  while (*line != '\0' && blank(*line)) ++line;
  return line;
}

}  // namespace

extern "C" void WinMainCRTStartup() {
  STARTUPINFOA startup;
  GetStartupInfoA(&startup);
  int showCommand =
      (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
  ExitProcess(UINT(WinMain(GetModuleHandleA(nullptr), nullptr,
                           SkipProgramName(GetCommandLineA()), showCommand)));
}
