// Shortening of a path for display: directories between the first one and
// the file name give way to three dots.
#pragma once

#include <cstddef>

// Shortens path in place when it is longer than limit bytes: keeps the head
// up to and including a backslash (at least the first one) and the tail from
// the last backslash on, and puts "..." between them. The head grows one
// directory at a time while the head's end plus the tail stays below the
// limit and at least three characters are left to replace. A path without
// two backslashes at least four bytes apart stays as it is. The dots and the
// backslash behind the head are not counted, so the result can be up to
// three bytes longer than the limit (more when the tail alone is longer),
// but never longer than the path was.
//
// Lengths and the limit count bytes; backslashes are found by characters of
// the ANSI code page, so the second byte of a double-byte character is
// never taken for one and no character is ever cut in half.
void ShortenPath(char* path, std::size_t limit);
