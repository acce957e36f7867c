// The file data's split into volumes and the writing of the setup file and
// its continuation volumes.
//
// Volume 0 is the setup file: the image's head, the file-data block header
// {0x7f7f, 0, 4 + n}, the u32 n and the first n data bytes. Volume k >= 1 is
// the setup file's name with the extension .Dkk (at least two digits): a u32
// data size and that many data bytes. Every volume ends exactly where its
// data ends. With a volume size V no file is longer than V: volume 0 takes
// as many data bytes as fit (at least one when there is data at all), each
// continuation volume V - 4, the last one the rest. The program's byte
// source reads up to 4096 bytes at a time and switches volume at most once
// per read, so every continuation volume but the last carries at least
// 4096 data bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "mksetup/setup_writer.h"

constexpr uint32_t FileDataHeaderSize = 8 + 4;  // BlockHeader and size word
constexpr uint64_t MinContinuationData = 4096;  // the byte source's read size

// Data bytes per volume, volume 0 first. Without a volume size everything
// is in volume 0. Throws BuildError when the volume size cannot hold the
// setup file's head and one data byte, when continuation volumes other
// than the last would hold fewer than MinContinuationData bytes, or when a
// file would exceed 4 GB.
std::vector<uint64_t> SplitIntoVolumes(uint64_t headSize, uint64_t dataSize,
                                       std::optional<uint64_t> volumeSize);

// The path of volume number (1, 2, ...): the extension replaced by ".D01",
// ".D02", ... ".D99", ".D100" (appended when there is none).
std::filesystem::path VolumePath(const std::filesystem::path& setupPath, int number);

// Writes the setup file and its volumes under temporary names and renames
// them only when all are complete. Returns the paths written, setup file
// first. Throws BuildError.
std::vector<std::filesystem::path> WriteSetupFiles(const std::filesystem::path& output,
                                                   const SetupImage& image,
                                                   std::optional<uint64_t> volumeSize);
