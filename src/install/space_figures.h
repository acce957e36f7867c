// The space figures that the directory page shows, in whole MB rounded up:
// what the files need and what the drive has free. They are for the eye
// only; the space check (space_check.h) decides on its own figures.
#pragma once

#include <cstdint>

#include "package/file_list.h"

// The largest figure shown: more is shown as this (it still fits the
// signed 32-bit number that the page's text takes).
constexpr uint32_t LargestShownMB = 0x7FFFFFFF;

// The required space of count records from first: each record's
// unpackedSize rounded up to whole 32 KB, summed in 64 bits (a product of
// more than 4 GB does not wrap), in MB rounded up.
uint32_t RequiredSpaceMB(const FileRecord* first, uint32_t count);

// A free space in KB (UnknownFreeSpaceKB shows as 0) in MB rounded up.
uint32_t FreeSpaceMB(uint32_t freeKB);
