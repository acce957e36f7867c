// The paths that the files and shortcuts of a script make on the user's PC:
// none longer than Windows takes, and no two the same.
//
// A path is counted with each folder in its usual place: a folder macro of
// the default directory as C:\Program Files, C:\WINDOWS or
// C:\WINDOWS\SYSTEM32, the Windows directory as C:\WINDOWS, the fonts
// folder as C:\WINDOWS\Fonts and the system directory, where shared files
// go, as C:\WINDOWS\SYSTEM32; a file beside the setup file is not counted.
// Names are the same when Windows takes them as one: letters compared
// without regard to case (the ASCII letters only: how the case of other
// letters folds depends on the system, so the tool cannot know it), '/' read
// as '\', and "." and empty parts passed over.
#pragma once

#include "mksetup/setup_script.h"

constexpr std::size_t MaxFullPath = 259;  // MAX_PATH less the terminator
constexpr std::size_t MaxNamePart = 255;  // one name in a path
// A folder that CreateDirectoryA makes: 248 characters with the terminator
// (MAX_PATH less 12, room for an 8.3 name in it).
constexpr std::size_t MaxFolderPath = 247;

// Throws BuildError naming the script, the line and the key: a name part
// of a destination, the default directory or a shortcut longer than
// MaxNamePart bytes; a default directory or a file's full path longer than
// MaxFullPath bytes, also with the extension of the temporary name that the
// program writes the file under first; a default directory or a folder that
// the program makes for a file longer than MaxFolderPath bytes; two files
// that go to the same path (shared files by their file name alone); two
// shortcuts with the same folder and name.
void CheckInstalledPaths(const SetupScript& script);
