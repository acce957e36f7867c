// The patch area. The building tool finds it by its tag and marker and
// writes the length of the program part behind them. The areas are kept
// (used), and the value is read through a volatile pointer, so the compiler
// can neither drop them nor fold the value 0 into the code.
//
// The setup program only reads them (the tool patches the file), so there
// they are constant, read-only data (GCC keeps a volatile object in writable
// data even when it is const): the program then has no initialised writable
// data, whose section alone would take 512 bytes of the file. The native
// build's tests patch the area in memory, as the tool would have, so there
// it stays writable.
#include <cstdint>

#include "package/setup_data.h"
#include "package/setup_layout.h"

#ifdef _WIN32
#define PATCHED_IN_THE_FILE const
#else
#define PATCHED_IN_THE_FILE volatile
#endif

extern "C" {
// Declared extern first: a const definition alone would not be seen outside.
extern PATCHED_IN_THE_FILE uint8_t SetupPatchArea[PatchAreaSize + 8];
extern PATCHED_IN_THE_FILE uint8_t SetupSpareArea[2 + 8];

__attribute__((used)) PATCHED_IN_THE_FILE uint8_t SetupPatchArea[PatchAreaSize + 8] = {
    0x77, 0x77, 0x67, 0x54, 0x29, 0x48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// A second tagged area; nothing reads it.
__attribute__((used)) PATCHED_IN_THE_FILE uint8_t SetupSpareArea[2 + 8] = {0x77, 0x77};
}

uint32_t ReadSetupDataOffset() {
  const volatile uint8_t* p = SetupPatchArea + PatchAreaOffsetField;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
         uint32_t(p[3]) << 24;
}
