// The names that the program joins to a folder, checked by the name rules
// that the program applies again (base/name_rules.h), plus one of the tool's
// own: no part may end in a dot or a blank, which Windows would drop.
//
// The destination name of an installed file: under the installation
// directory a relative path with '\' between its parts that stays inside
// that directory; in the fonts folder a bare file name; in the Windows
// directory and for a shared file any name whose parts Windows takes.
// ShortcutFolders: folders under Programs (or the two macros), separated by
// semicolons. ShortcutName and DesktopName: the name of the shortcut file,
// without its ".lnk".
#pragma once

#include <cstdint>
#include <string>

// Checks the name (in the ANSI code page codePage) for the destination kind
// and puts it in the stored form: every '/' becomes '\'.
// Returns what is wrong ("must be relative to ..."), or empty when the
// name is good.
std::string NormaliseDestination(std::string* name, uint8_t kind, uint32_t codePage);

// What is wrong with a ShortcutFolders list ("the folder 'a?' holds ..."),
// or empty when every folder in it is good. Empty folders (Programs itself)
// are good; a folder that begins like a macro ('#', a name, '#') must be
// #Start Menu# or #Startup# (any case) alone.
std::string ShortcutFoldersProblem(const std::string& folders, uint32_t codePage);

// The same, and for a good list every '/' turned into '\', as the program
// makes the folders split at '\' only.
std::string NormaliseShortcutFolders(std::string* folders, uint32_t codePage);

// What is wrong with the name of a shortcut file, or empty when it is good.
std::string ShortcutNameProblem(const std::string& name, uint32_t codePage);
