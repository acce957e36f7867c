// Command lines put together from pieces, for the programs that the setup
// starts.
#pragma once

#include <cstddef>

// Writes the count texts one after the other into command. 0 when they do
// not fit the capacity with the terminator: the command is then empty.
int JoinTexts(char* command, std::size_t capacity, const char* const* texts, int count);
