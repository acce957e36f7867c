// The state of the data stream across data volumes: volume 0 is the setup
// file (data behind the file-data block's size word); volume n is the setup
// file's name with the extension .Dnn, its size word at offset 0. The data
// stream (package) opens the volumes; the decoder's byte source lowers
// VolumeBytesLeft as it reads.
#pragma once

#include <cstdint>

#include "base/file_io.h"
#include "base/nonzero_start.h"

// The open volume; InvalidFile (all one bits) = none, as it starts.
extern NonZeroStart<FileHandle, UINTPTR_MAX> VolumeHandle;
extern int32_t VolumeNumber;      // 0 = the setup file
extern uint32_t VolumeDataSize;   // the size word of the current volume
extern uint32_t VolumeBytesLeft;  // its data bytes not read yet
extern uint32_t FileDataStart;    // position of volume 0's size word
extern int32_t ExtractionActive;  // set once the data stream is open
