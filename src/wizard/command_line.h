// The setup program's command line: switches begin with '-' or '/' and are
// case-insensitive. A switch word beginning with DEL asks the program to
// schedule its own file for deletion at the next restart; S followed by a
// path (directly or after blanks, quoted or not) names the file that holds
// the setup data.
#pragma once

#include <cstddef>

extern int DeleteSelf;  // 1 when the command line holds the DEL switch

// Sets DeleteSelf and SetupFilePath from the text behind the program's own
// name; a null or empty line does nothing.
void ParseCommandLine(const char* line);

// Reads one value at position into destination (at most limit - 1
// characters and a terminator; further characters are read over and
// dropped). A value in double quotes may hold blanks. Returns the position
// behind the value.
const char* ReadArgument(const char* position, char* destination,
                         std::size_t limit);
