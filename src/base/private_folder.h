// A new folder that only the owner of what the process makes may use (the
// Administrators group in an elevated process), for files that others, the
// same user's unelevated processes among them, must not replace or put a
// DLL beside (the relaunch's copy of the program).
#pragma once

#include <cstdint>

// Creates the folder path; fails (0) when anything of that name exists
// already, so an existing folder is never reused. On the NT family the
// folder carries an access list of its own that gives full access to the
// owner named by the process's token (TokenOwner) and to the system account
// alone, inherited by what is created in it; when the owner cannot be read
// from the token the folder is not created. The 9x family has no access lists: the folder is
// made plainly. 1 when the folder was created.
int CreatePrivateFolder(const char* path);

// The longest SID: revision, count, authority and 15 sub-authorities.
constexpr unsigned LongestSidSize = 8 + 4 * 15;

// The SID that CreatePrivateFolder grants besides the system account: the
// owner that the process's token gives what it creates (TokenOwner), the
// Administrators group when the process runs elevated, else the user. The
// same user's unelevated processes carry the user's SID but not the
// group's. Into sid (LongestSidSize bytes); 0 when the token cannot be
// read.
int ReadTokenOwner(unsigned char* sid);

// A 32-bit number that another process cannot foresee: the performance
// counter, the system time, the tick count, the process id and attempt,
// mixed. Two calls give different numbers.
uint32_t UnforeseeableNumber(uint32_t attempt);
