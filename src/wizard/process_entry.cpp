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
// it needs no pseudo-relocations. msvcrt.dll sets up its heap in its own DLL
// entry point, before this runs.
#include <windows.h>

extern "C" __declspec(dllimport) void __cdecl __set_app_type(int type);

namespace {

// msvcrt's type of a windowed program: the C runtime shows its error
// messages (abort's, say) in a message box.
constexpr int GuiApplication = 2;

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
  __set_app_type(GuiApplication);
  STARTUPINFOA startup;
  GetStartupInfoA(&startup);
  int showCommand =
      (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
  ExitProcess(UINT(WinMain(GetModuleHandleA(nullptr), nullptr,
                           SkipProgramName(GetCommandLineA()), showCommand)));
}
