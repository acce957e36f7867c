// Creating the missing directories of a path.
#pragma once

// Results of MakeDirectories.
enum MakeDirectoriesResult : int {
  DirectoriesMade = 0,     // every directory of the path exists now
  DirectoryNotMade = 1,    // one could be neither made current nor created
  DirectoriesNoMemory = -1,
};

// Creates every missing directory of path up to its last backslash (a name
// behind it is not created; a path without any backslash is taken whole as
// a directory), each made the current directory in turn: the process's
// current directory is left in the last one made current, after a full
// success the deepest. On a share (\\server\share\...) the walk begins
// behind the share's root, which is only made current.
int MakeDirectories(const char* path);
