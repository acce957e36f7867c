// The tests' OpenNextVolume reads the volumes of TestSetupPath.
#pragma once

#include <string>

extern std::string TestSetupPath;
extern int TestVolumeSwitches;  // calls that opened a next volume

// The path of volume number beside the setup file, named as the program
// names it (everything from the last dot of the name replaced by .Dnn).
std::string TestVolumeName(const std::string& setup, int number);
