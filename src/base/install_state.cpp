/*
 * Storage for the shared installation state; each variable starts zero or null until some code
 * sets it.
 */
#include "base/install_state.h"

FileRecord* InstallCursor;
int32_t InstallIndex;
int32_t RebootNeeded;
const FileRecord* ScreenSaverRecord;
const FileRecord* RunAfterRecord;
const FileRecord* DocumentRecord;
