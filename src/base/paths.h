// Path rules: file-name extensions and trailing backslashes. Paths are ANSI
// strings in buffers of PathBufferSize bytes unless a capacity is given.
// A helper that cannot fit its result into the buffer leaves the path as it
// was and returns 0; nothing is ever written past the buffer.
#pragma once

#include <cstddef>

#include "base/path_buffers.h"

// Copies a path into a buffer of PathBufferSize bytes: at most 259
// characters and the terminator, a longer path cut.
void CopyPath(char* destination, const char* source);

// Replaces the text from the last dot on by the extension (given with its
// dot) when no backslash follows that dot; otherwise appends the extension.
int ReplaceExtension(char* path, const char* extension,
                     std::size_t capacity = PathBufferSize);

// Appends one backslash unless the path is empty or already ends with one.
int AppendBackslash(char* path, std::size_t capacity = PathBufferSize);

// Appends a backslash as AppendBackslash adds it, then name. 0 when the
// result would not fit the capacity: the path is then left as it was.
int AppendPathName(char* path, const char* name,
                   std::size_t capacity = PathBufferSize);

// The extension of the file that path names: its last dot when no backslash
// follows it, up to the end; null when the file name has no dot.
const char* PathExtension(const char* path);

// The part of path after its last backslash (all of it when it has none),
// found by characters of the ANSI code page.
const char* PathFileName(const char* path);

// Removes one trailing backslash from a path longer than three characters,
// so a drive root such as C:\ keeps it.
void StripBackslash(char* path);

// Whether path is a full path: a drive letter, a colon and a backslash
// (C:\), or a network name (\\server\share).
bool IsFullPath(const char* path);

// Appends a backslash as AppendBackslash adds it, then name and extension
// (a dot and three characters, such as ".dll"). 0 when the result would pass
// 259 characters: the path is then left as it was.
int AppendNameWithExtension(char* path, const char* name, const char (&extension)[5]);

// Appends a backslash as AppendBackslash adds it, then name and ".lnk": the
// path of a shortcut file named name in the folder path. 0, with path left
// as it was, when name is not one bare file name by the name rules
// (base/name_rules.h) or the result would pass 259 characters.
int AppendLinkName(char* path, const char* name);
