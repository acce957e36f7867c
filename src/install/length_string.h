// Texts of the uninstall log: a u16 length n (little-endian) followed by n
// bytes, no terminator.
#pragma once

#include "base/file_io.h"

// The longest text a LengthString holds; a longer one is cut to it, so the
// written length always matches the bytes that follow.
constexpr unsigned MaxLengthString = 0xFFFF;

// Writes text to the log at its position as a LengthString. The writes'
// results are not looked at.
void WriteLengthString(FileHandle log, const char* text);
