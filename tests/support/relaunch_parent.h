// The process's token, and where the setup program makes the folder of its
// relaunch copy as the token decides it for the programs this process starts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

// The token's SID of class kind (TokenUser or TokenOwner, both of which
// begin with the pointer to it), held in buffer; null when it cannot be
// read.
PSID TokenSid(TOKEN_INFORMATION_CLASS kind, std::vector<BYTE>& buffer);

// Whether the process's token gives what it creates an owner (TokenOwner)
// other than its user (TokenUser). Under Wine it does: the owner is a group
// of the user's.
bool TokenOwnerIsNotItsUser();

// The Windows directory's Temp folder, without a trailing backslash.
std::string WindowsTempFolder();

// The folder in which a program of the NT family started by this process,
// with its temporary directory temp, makes its relaunch folder:
// WindowsTempFolder() where the owner is not the user, else temp.
std::string RelaunchParent(const std::string& temp);

}  // namespace testsupport
