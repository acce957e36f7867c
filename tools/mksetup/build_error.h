// The one way a build fails: a message for the user that names the file and,
// where one is known, the line ("setup.ini:12: unknown key 'Foo' in
// [Setup]"). main prints it and exits with 1.
#pragma once

#include <stdexcept>
#include <string>

class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "file:line: message", or "file: message" for line 0.
inline std::string Located(const std::string& file, int line,
                           const std::string& message) {
  if (line <= 0) return file + ": " + message;
  return file + ":" + std::to_string(line) + ": " + message;
}

// A build that fails because the files of the command line seem to stand in
// one another's places; main exits with 2, as for any bad command line.
class ArgumentError : public BuildError {
 public:
  using BuildError::BuildError;
};

// Said where a file on the command line seems to stand in another's place.
inline const std::string ArgumentOrder = "the order is mksetup SCRIPT.ini PROGRAM.exe OUTPUT.exe";
inline const std::string ProgramArgument =
    ", and PROGRAM.exe is the bare setup program (setup.exe)";
