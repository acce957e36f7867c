// Shell links (.lnk files) through the shell's IShellLinkA. COM must be
// initialised on the calling thread (the program calls OleInitialize at
// start).
#pragma once

// Saves a link at linkPath to the program target. Its working directory is
// target up to its last backslash (none when target has no backslash), so a
// program in a drive root, C:\TOOL.EXE, works in "C:". arguments (null or
// empty: none) are passed to the program; an iconIndex other than 0 takes
// that icon of target. Returns the HRESULT of the save, or of the step that
// failed before it: creating the link object, reaching its IPersistFile, or
// turning linkPath into a wide path (E_INVALIDARG when it does not fit
// MAX_PATH wide characters).
int CreateShellLink(const char* target, const char* linkPath,
                    const char* arguments, int iconIndex);
