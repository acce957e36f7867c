// mksetup: builds a setup file from the setup program, a setup script and
// the files it names. Usage and exit codes: command_line.h.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "mksetup/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return RunMkSetup(arguments, std::cout, std::cerr, isatty(2) != 0);
}
