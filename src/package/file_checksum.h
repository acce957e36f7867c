#pragma once

#include <cstdint>

#include "base/file_io.h"

constexpr uint32_t ChecksumBufferSize = 16384;

// The checksum (seed 0) of a file its caller has just opened for reading,
// read front to back in pieces of ChecksumBufferSize bytes. 0 when no buffer
// can be had. A piece that cannot be read whole goes in as the buffer holds.
uint32_t ComputeFileChecksum(FileHandle file);
