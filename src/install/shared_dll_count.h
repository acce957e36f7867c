// Use counts of shared files: the key SharedDLLs under HKEY_LOCAL_MACHINE
// (Software\Microsoft\Windows\CurrentVersion) holds one value per file,
// named by its full path, with the number of installed products that use it
// (REG_DWORD).
#pragma once

// Raises the count of path by one: a missing value (or one longer than four
// bytes) becomes REG_DWORD 1; an existing one is written back with its type
// and length. Nothing is counted when the key cannot be opened (it is never
// created). Nothing is reported.
void RaiseSharedDllCount(const char* path);
