// Starting a program and waiting for it.
#pragma once

#include <windows.h>

#include <string>

namespace testsupport {

// The text in double quotes: one argument of a command line.
inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Runs the command line and waits up to timeoutMs; true with the exit code
// when the program ended in time (it is killed otherwise).
bool RunProgram(const std::string& commandLine, DWORD* exitCode,
                DWORD timeoutMs = 60000);

// The full path of the running test executable and its directory.
std::string OwnPath();
std::string OwnDirectory();

}  // namespace testsupport
