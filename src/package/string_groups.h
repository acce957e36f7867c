// String lookup by (group, index). A StringGroup is a u16 count followed by
// that many NUL-terminated strings.
#pragma once

#include <cstddef>
#include <cstdint>

// The string at index in a group block of size bytes, or null when the group
// has no such string: a negative index, one not below the count, or one whose
// string (or one before it) does not end inside the block.
const char* LookupGroupString(const uint8_t* group, std::size_t size,
                              int index);

// The string at (group, index) of the loaded setup data, or EmptyString.
// Valid until FreeSetupData.
const char* GetGroupString(int group, int index);
