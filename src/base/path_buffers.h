// The seven 260-byte path buffers of the program, allocated at start in this
// order and freed at exit.
#pragma once

#include <cstddef>

constexpr std::size_t PathBufferSize = 260;  // 259 characters and the NUL

extern char* SetupFilePath;
extern char* VolumePath;
extern char* InstallDir;
extern char* DestinationPath;
extern char* TempFilePath;
extern char* MessageArgument;
extern char* UninstallerPath;

// Allocates all seven buffers, zero-filled; on failure none is kept.
// Returns 1 when all were allocated.
int AllocatePathBuffers();
// Frees the buffers and clears the pointers; safe when none is allocated.
void FreePathBuffers();
