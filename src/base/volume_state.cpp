#include "base/volume_state.h"

NonZeroStart<FileHandle, UINTPTR_MAX> VolumeHandle;  // InvalidFile
int32_t VolumeNumber;
uint32_t VolumeDataSize;
uint32_t VolumeBytesLeft;
uint32_t FileDataStart;
int32_t ExtractionActive;
