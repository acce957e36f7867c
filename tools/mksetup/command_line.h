// The command line of mksetup:
//
//   mksetup [--volume-size BYTES] [--jobs N] [--quiet] SCRIPT.ini PROGRAM.exe OUTPUT.exe
//
// Exit codes: 0 built, 1 the build failed (the message names the file and
// line), 2 bad command line: an unknown option, a wrong number of
// arguments, or files that stand in one another's places (a program given
// as the script, the script or the output as the program).
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs mksetup with the arguments (without the program name); messages go to
// out and err. errIsTerminal: err is a terminal, which then shows the
// progress of the build (unless --quiet).
int RunMkSetup(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
               bool errIsTerminal = false);

extern const char* const MkSetupUsage;
