// Texts joined in a block of fixed size: what does not fit is cut, at a
// whole character of the ANSI code page, and the block stays terminated.
#pragma once

#include <cstddef>

// Appends text to the terminated string in block (size bytes, size > 0) as
// far as it fits before the terminator; a double-byte character that does
// not fit whole is left out. Returns the new length.
std::size_t AppendBoundedText(char* block, std::size_t size, const char* text);
