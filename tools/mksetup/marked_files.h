// The content of a file whose marks make the setup treat it as a certain
// kind of file on the PC, checked against the marks: a font (Kind=fonts)
// whose full name the program can read, a 32-bit DLL that exports
// DllRegisterServer (Registration=module), a 32-bit Windows program (PE32,
// i386, no DLL) as the uninstaller (Uninstaller=yes) and the screen saver
// (Registration=screensaver), and something that WinExec starts as the
// file to run (Role=run: such a program, a DOS or 16-bit Windows program
// (MZ without a PE header), or a .bat, .cmd or .com file).
#pragma once

#include "mksetup/byte_buffer.h"
#include "mksetup/setup_script.h"

// Throws BuildError naming the script, the Source line and the mark when the
// content is not what a mark of the file says.
void CheckMarkedFile(const SetupScript& script, const FileEntry& file, const ByteView& content);

// Whether CheckMarkedFile looks at the file's content at all.
bool HasContentMarks(const FileEntry& file);
