// The data stream: the file data of all volumes, read in order (the volume
// state is in base/volume_state.h).
#pragma once

#include "base/file_io.h"
#include "base/volume_state.h"

// Opens the data stream at the first data byte and hands OpenNextVolume to
// the decoder's byte source; 0 when the setup file cannot be opened
// (SetupErrorCode and MessageArgument say why).
int OpenDataStream();

// Opens the next volume, or reopens the current one at the unread position,
// prompting for the disk; the handle, or InvalidFile when the user gave up or
// the volume is too short to resume in. Called by the decoder's byte source.
FileHandle OpenNextVolume();
