#include "base/install_state.h"

FileRecord* InstallCursor;
int32_t InstallIndex;
const FileRecord* ScreenSaverRecord;
const FileRecord* RunAfterRecord;
const FileRecord* DocumentRecord;
