// The data stream: the file data of all volumes, read in order. Volume 0 is
// the setup file (data behind the file-data block's size word); volume n is
// the setup file's name with the extension .Dnn, its size word at offset 0.
#pragma once

#include <cstdint>

#include "package/file_io.h"

extern FileHandle VolumeHandle;   // the open volume; InvalidFile = none
extern int32_t VolumeNumber;      // 0 = the setup file
extern uint32_t VolumeDataSize;   // the size word of the current volume
extern uint32_t VolumeBytesLeft;  // its data bytes not read yet
extern uint32_t FileDataStart;    // position of volume 0's size word
extern int32_t ExtractionActive;  // set once the data stream is open

// Opens the data stream at the first data byte; 0 when the setup file cannot
// be opened (SetupErrorCode and MessageArgument say why).
int OpenDataStream();

// Opens the next volume, or reopens the current one at the unread position,
// prompting for the disk; the handle, or InvalidFile when the user gave up or
// the volume is too short to resume in. Called by the decoder's byte source.
FileHandle OpenNextVolume();
