// Where each installed file goes: ResolveDestination turns a file record
// into the full path of its destination in DestinationPath.
#pragma once

struct FileRecord;

// Results of ResolveDestination.
enum DestinationResult : int {
  DestinationNotInUse = 0,
  DestinationInUse = 1,     // a shared system file whose copy is in use
  DestinationTooLong = -1,  // the path would pass 259 characters
};

// Writes the record's destination into DestinationPath. DestinationInUse
// only for a shared system file that the version services report in use.
// A destination that would not fit its buffer gives DestinationTooLong, and
// DestinationPath then holds as much of it as fits, cut at a character; the
// callers report it with that path instead of using it.
int ResolveDestination(const FileRecord* record);
