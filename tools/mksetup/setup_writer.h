// Builds the setup file's content: the patched program part and the block
// chain with the file list in memory, the packed streams of the files in a
// spool beside the output. The file-data block itself and the split into
// volumes are the volume writer's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mksetup/build_progress.h"
#include "mksetup/byte_buffer.h"
#include "mksetup/file_spool.h"
#include "mksetup/setup_script.h"

struct PackedFileSummary {
  std::string label;
  uint32_t unpackedSize = 0;
  uint32_t packedSize = 0;
  bool external = false;
};

struct SetupImage {
  // The program part (SetupDataOffset bytes, patched) and every block of
  // the chain before the file-data block.
  Bytes head;
  uint32_t setupDataOffset = 0;
  // ComputeChecksum of the patched program part; every record's checksum
  // is the file's checksum XOR this value.
  uint32_t integrityValue = 0;
  // The file data: the packed stream of each file that has one, in list
  // order (ExternalFile records have none), dataSize bytes from the
  // spool's start.
  std::unique_ptr<FileSpool> data;
  uint64_t dataSize = 0;
  std::vector<PackedFileSummary> files;
};

struct BuildOptions {
  std::filesystem::path output;  // the spool is made in its folder
  unsigned jobs = 1;             // threads that pack files
  // No continuation volumes: the setup never asks for a disk, so the
  // messages that it can show are checked before the long work of packing.
  bool noVolumes = false;
};

// Checks the script against what the setup needs on the user's PC
// (setup_rules.h), reads every input the script names and builds the image. program is the
// setup program's executable (programName for messages). progress, when
// given, hears of the files before the first, after each one is written and
// in between (several times a second) of the source bytes packed so far.
// Throws BuildError.
SetupImage BuildSetupImage(const SetupScript& script, Bytes program,
                           const std::string& programName, const BuildOptions& options,
                           const ProgressFunction& progress = nullptr);
