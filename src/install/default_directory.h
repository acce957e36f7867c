// The default installation directory: a directory recorded by an earlier
// installation (registry or INI value), cut back to what exists and spelled
// in its long form, or else the default text with its folder macro replaced.
#pragma once

// Settles InstallDir once at start, after the setup data is loaded. A
// recorded directory comes from the registry key of the setup data when it
// names one (the only source then), else from its INI value; it is cut back
// one character at a time to the longest prefix that exists, which becomes
// the process's current directory, and spelled as stored (ExpandLongPath);
// when the root of its drive or share does not answer, InstallDir is left
// empty without cutting.
// Without one, a folder macro at the start of the default text (#Windows#,
// #System#, #Program Files#; any other #name# stands for no folder) is
// replaced; a result longer than 259 characters leaves InstallDir empty.
// Either text has each '/' turned into '\' first, as page 2's full path
// would have it: a start page passes that page over.
// Nothing is reported to the user.
void ResolveDefaultDirectory();

// Rewrites a 260-byte path buffer so that each component carries the name
// under which the file system stores it (long name, stored letter case); a
// trailing backslash is dropped, the drive part keeps its spelling, and a
// path without one is looked up from the root of the current drive. The
// path stays unchanged when a component cannot be found (a drive root is
// never found) or the result would not fit the buffer.
void ExpandLongPath(char* path);
