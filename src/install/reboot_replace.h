// Replacement and deletion of a file at the next start of Windows, for files
// that are in use while the setup runs. The NT family keeps such operations
// in the registry (MoveFileExA); the 9x family reads them from the [Rename]
// section of WININIT.INI in the Windows directory, by short names.
#pragma once

#include <cstdint>

// With a newPath, existingPath is moved over newPath at the next start,
// replacing any file there; with newPath null, existingPath is deleted at
// the next start. IsNtFamily selects the way. On the 9x family a deletion
// is written with the key "xyz" and that key is then changed to "NUL" in
// the file itself (the profile functions keep one value per key, and there
// may be many deletions); the key stays "xyz" when WININIT.INI cannot be
// read back or the line is not found. Nothing is scheduled on the 9x family
// when a short name cannot be had (a missing file, a path that does not fit
// 260 bytes) or the Windows directory with \WININIT.INI does not fit 260
// bytes: a line with a long name would be wrong there. 1 when the operation
// is recorded (MoveFileExA succeeded, or the line was written; a deletion
// whose key stays "xyz" counts as written); 0 when nothing was scheduled,
// for example when MoveFileExA is refused for lack of rights or WININIT.INI
// cannot be written.
int ScheduleAtReboot(const char* newPath, const char* existingPath);

// Looks through the length bytes for the first place, at a position below
// length - 4, where "xyz=" stands immediately followed by the bytes of
// shortPath (case-sensitive, wholly within the length bytes), and turns that
// "xyz" into "NUL". 1 when it did; 0 when there is no such place (always
// for a length of 4 or less). Nothing outside the length bytes is read.
int MarkDeletionLine(char* bytes, uint32_t length, const char* shortPath);
