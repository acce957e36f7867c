// The paths of the shell's special folders (Fonts, Start menu, Programs,
// Startup).
#pragma once

// The path of shell folder csidl into path (260 bytes): through
// SHGetSpecialFolderLocation and SHGetPathFromIDListA, the item list freed
// with the shell's allocator. 0 when the shell names no path for it (it
// answers so for a folder that does not exist).
int GetShellFolderPath(int csidl, char* path);
