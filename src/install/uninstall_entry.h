// The product's entry in the system's list of installed programs: the key
// <UninstallDisplayName> under the key
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall,
// with the values "DisplayName" and "UninstallString".
#pragma once

#include <cstddef>

// The key path of the entry into key (PathBufferSize bytes). 0, and key
// empty, when UninstallDisplayName is absent or empty, or when the path
// would pass 259 characters: such a name gets no entry at all (a cut name
// would be another product's key).
int BuildUninstallKey(char* key);

// The room UninstallCommand needs: a path of a path buffer and two quotes.
constexpr std::size_t UninstallCommandSize = 260 + 2;

// UninstallerPath as the command line that Windows runs to uninstall: in
// double quotes when it holds a blank (so that the uninstaller
// C:\Program Files\App\uninst.exe does not start C:\Program.exe), as it
// stands otherwise.
void UninstallCommand(char* command);

// Creates the key (HKEY_LOCAL_MACHINE) and writes "DisplayName" =
// UninstallDisplayName and "UninstallString" = UninstallCommand, both
// REG_SZ. Nothing is written when the key cannot be created; nothing is
// reported.
void WriteUninstallEntry(const char* key);
