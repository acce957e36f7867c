// Whether an existing destination may be replaced: its file version and
// language against the record's, with the user asked when it is newer or of
// another language.
#pragma once

struct FileRecord;

// 1 when the file is to be installed over the existing one, 0 when the
// existing file stays. DestinationPath holds the record's destination.
int ConfirmVersionAndLanguage(const FileRecord* record);
