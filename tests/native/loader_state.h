// What loader tests set and reset: the patched program-part length and the
// process-wide variables the loader fills.
#pragma once

#include <cstdint>

#include "package/data_volumes.h"
#include "package/setup_data.h"
#include "package/setup_layout.h"

extern "C" volatile uint8_t SetupPatchArea[];

// As the building tool would have patched it.
inline void SetPatchedOffset(uint32_t offset) {
  for (uint32_t i = 0; i < 4; ++i)
    SetupPatchArea[PatchAreaOffsetField + i] = uint8_t(offset >> (8 * i));
}

// Frees the loaded data and puts every loader variable back to its start.
inline void ResetLoaderState() {
  FreeSetupData();
  SetPatchedOffset(0);
  SetupFlags = 0;
  SetupStartPage = 0xFFFF;
  FileDataStart = VolumeDataSize = VolumeBytesLeft = 0;
  InstallDirRootIndex = 0;
}
