// A new folder that only the owner of what the process makes may use (the
// Administrators group in an elevated process), for files that others, the
// same user's unelevated processes among them, must not replace or put a
// DLL beside (the relaunch's copy of the program).
#pragma once

#include <cstdint>

// Creates the folder path; fails (0) when anything of that name exists
// already, so an existing folder is never reused. On the NT family the
// folder carries from its creation an access list of its own that gives
// full access to the owner named by the process's token (TokenOwner) and to
// the system account alone, inherited by what is created in it; when the
// owner cannot be read from the token the folder is not created. The 9x
// family has no access lists: the folder is made plainly. 1 when the folder
// was created.
int CreatePrivateFolder(const char* path);

// 1 when the process's token names as the owner of what it creates
// (TokenOwner) another SID than its user (TokenUser): the Administrators
// group in an elevated process from Windows Vista on, and for an
// administrator of NT 4.0, Windows 2000 and Server 2003, unless the
// "Object creator" owner policy (Windows XP's default) makes the user the
// owner.
// 0 when they are the same, on the 9x family, or when the token cannot be
// read.
int OwnerIsNotTheUser();

// The directory in which a private folder is made, into directory
// (PathBufferSize bytes), and its length; 0 when it does not fit. Where
// OwnerIsNotTheUser, the Temp of the shared Windows directory (not a
// terminal server user's own one): users may create
// entries there but not rename or delete other users' ones, whereas in the
// user's own temporary directory the user's unelevated processes could
// rename the new folder away and put one of their own under its name. Else
// the temporary directory (GetTempPathA), as on the 9x family.
uint32_t ReadPrivateFolderParent(char* directory);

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
