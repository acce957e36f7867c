// State of the installation that other parts reset or read.
#pragma once

#include <cstdint>

// A record of the file list (package/file_list.h).
struct FileRecord;

extern FileRecord* InstallCursor;  // the record the next step takes up
extern int32_t InstallIndex;       // its index; -1 before the first
// 1 once a replacement at the next start of Windows was scheduled; the
// finish page offers the restart (and clears it when it shows an error).
extern int32_t RebootNeeded;
// Remembered special files; cleared when the user cancels or an error stops
// the installation.
extern const FileRecord* ScreenSaverRecord;
extern const FileRecord* RunAfterRecord;
extern const FileRecord* DocumentRecord;
