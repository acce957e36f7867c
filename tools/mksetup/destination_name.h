// The destination name of an installed file, as the program joins it to its
// folder: under the installation directory a relative path with '\' between
// its parts that stays inside that directory; in the fonts folder a bare
// file name.
#pragma once

#include <cstdint>
#include <string>

// Checks the name (in the ANSI code page codePage) for the destination kind
// and puts it in the stored form: for DestInstallDir every '/' becomes '\'.
// Returns what is wrong ("must be relative to ..."), or empty when the
// name is good. Names of the other kinds are left as they are.
std::string NormaliseDestination(std::string* name, uint8_t kind, uint32_t codePage);
