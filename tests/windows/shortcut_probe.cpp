// Saves shell links through CreateShellLink into the directory named on its
// command line, for tests/wine/shortcuts_lnkinfo.sh to read with a parser of
// the shortcut file format on the Linux side:
//   full.lnk   bin\tool.exe of that directory, arguments and icon 2;
//   plain.lnk  the same program, empty arguments and icon 0;
//   root.lnk   C:\QUENLAT_PROBE.EXE (made for the run and removed after),
//              no arguments, icon 1.
// Prints each result; exit code 0 when every link was saved.
#include <windows.h>
#include <ole2.h>

#include <cstdio>
#include <string>

#include "install/shell_link.h"

namespace {

const char FullArguments[] = "/log \"C:\\a b.txt\" -q";
const char RootTarget[] = "C:\\QUENLAT_PROBE.EXE";

bool Save(const std::string& target, const std::string& link,
          const char* arguments, int iconIndex) {
  int result = CreateShellLink(target.c_str(), link.c_str(), arguments, iconIndex);
  std::printf("%s -> %s: 0x%08lx\n", link.c_str(), target.c_str(),
              static_cast<unsigned long>(result));
  return result >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shortcut_probe DIRECTORY\n");
    return 2;
  }
  if (FAILED(OleInitialize(nullptr))) return 3;
  std::string dir = argv[1];
  std::string tool = dir + "\\bin\\tool.exe";
  bool saved = Save(tool, dir + "\\full.lnk", FullArguments, 2);
  saved = Save(tool, dir + "\\plain.lnk", "", 0) && saved;

  HANDLE root = CreateFileA(RootTarget, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (root == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot create %s\n", RootTarget);
    saved = false;
  } else {
    CloseHandle(root);
    saved = Save(RootTarget, dir + "\\root.lnk", nullptr, 1) && saved;
    DeleteFileA(RootTarget);
  }
  OleUninitialize();
  return saved ? 0 : 1;
}
