// An independent reader of finished setup files for the tests: walks the
// block chain as the program's loader does, decodes the compressed bodies
// and string groups with the project's decoder, parses the file records by
// their documented offsets, and follows the file data across volumes. It
// shares no code with mksetup.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct ReadBlock {
  uint16_t id = 0;
  uint16_t flags = 0;
  uint32_t size = 0;
  uint64_t bodyAt = 0;
  Bytes body;  // plain or decoded body; for 0x123a the raw block body
};

struct ReadSetup {
  uint32_t setupDataOffset = 0;
  uint64_t patchAreaAt = 0;
  std::vector<ReadBlock> blocks;  // chain order; the file-data block last
  std::vector<Bytes> stringGroups;  // decoded groups of block 0x123a
  uint64_t fileDataAt = 0;          // position of volume 0's size word
  uint32_t volumeDataSize = 0;
  uint64_t fileSize = 0;

  const ReadBlock* Find(uint16_t id) const;
  std::vector<uint16_t> Ids() const;
};

struct ReadRecord {
  uint32_t length = 0;
  uint16_t status = 0, iconIndex = 0;
  uint8_t destinationKind = 0, finalRole = 0, sharedCount = 0, installMode = 0,
          registration = 0, flags = 0;
  uint32_t checksum = 0, unpackedSize = 0, packedSize = 0;
  bool hasVersion = false;
  uint32_t versionMS = 0, versionLS = 0, language = 0;
  bool hasTimes = false;
  uint64_t times[3] = {0, 0, 0};
  std::string strings[6];
};

// Reads the whole chain; failures are reported as test failures (check
// with HasFatalFailure / HasFailure).
ReadSetup ReadSetupFile(const std::filesystem::path& path);

// The records of a FileList body.
std::vector<ReadRecord> ParseFileList(const Bytes& body);

// The strings of a StringGroup.
std::vector<std::string> ParseStringGroup(const Bytes& group);

// The continuation volume paths that exist beside the setup file, in order
// (.D01, .D02, ...).
std::vector<std::filesystem::path> ExistingVolumes(const std::filesystem::path& setup);

// The file data of all volumes, concatenated; checks each volume's size
// word against the file's length (every volume ends where its data ends).
Bytes ReadAllFileData(const std::filesystem::path& setup, const ReadSetup& read);

// Decodes each record's stream from the data stream as the installation
// does: one handle moving through volume 0 and on through the .Dnn volumes
// (OpenNextVolume), each decode limited to the record's packedSize.
// Contents of ExternalFile records are empty.
std::vector<Bytes> DecodeFilesAcrossVolumes(const std::filesystem::path& setup,
                                            const ReadSetup& read,
                                            const std::vector<ReadRecord>& records);

// The program's checksum, written out again for the tests.
uint32_t ReferenceChecksum(const Bytes& bytes, std::size_t length);
