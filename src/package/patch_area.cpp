// The patch area in the program's initialised data. The building tool finds
// it by its tag and marker and writes the length of the program part behind
// them. The areas are kept (used) and read through a volatile pointer, so
// the compiler can neither drop them nor fold the value 0 into the code.
#include <cstdint>

#include "package/setup_data.h"
#include "package/setup_layout.h"

extern "C" {
__attribute__((used)) volatile uint8_t SetupPatchArea[PatchAreaSize + 8] = {
    0x77, 0x77, 0x67, 0x54, 0x29, 0x48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// A second tagged area; nothing reads it.
__attribute__((used)) volatile uint8_t SetupSpareArea[2 + 8] = {0x77, 0x77};
}

uint32_t ReadSetupDataOffset() {
  const volatile uint8_t* p = SetupPatchArea + PatchAreaOffsetField;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
         uint32_t(p[3]) << 24;
}
