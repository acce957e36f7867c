#include "mksetup/volume_writer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "mksetup/atomic_output.h"
#include "mksetup/build_error.h"
#include "package/setup_layout.h"

namespace fs = std::filesystem;

namespace {

void PutU32To(OutputFile& out, uint64_t value) {
  Bytes b;
  PutU32(b, uint32_t(value));
  out.Write(b.data(), b.size());
}

// Appends count bytes of the spool from offset to out, giving the spool's
// space back as it goes: the disk then holds the packed data about once,
// not twice.
void MoveFromSpool(FileSpool& spool, uint64_t offset, uint64_t count, OutputFile& out) {
  constexpr uint64_t Piece = uint64_t(16) << 20;
  while (count > 0) {
    uint64_t n = std::min(count, Piece);
    out.CopyFrom(spool.fd(), offset, n);
    spool.Release(offset, n);
    offset += n;
    count -= n;
  }
}

}  // namespace

std::vector<uint64_t> SplitIntoVolumes(uint64_t headSize, uint64_t dataSize,
                                       std::optional<uint64_t> volumeSize) {
  uint64_t fixed = headSize + FileDataHeaderSize;
  if (!volumeSize) {
    if (fixed + dataSize > UINT32_MAX)
      throw BuildError("the setup file would be " + std::to_string(fixed + dataSize) +
                       " bytes; at most 4294967295 (split it with --volume-size)");
    return {dataSize};
  }
  uint64_t size = *volumeSize;
  uint64_t needed = fixed + (dataSize > 0 ? 1 : 0);
  if (size > UINT32_MAX) throw BuildError("the volume size is at most 4294967295 bytes");
  if (size < needed)
    throw BuildError("volume size " + std::to_string(size) + " is too small: the setup file needs " +
                     std::to_string(needed) + " bytes for its program part, setup data and first data byte");
  std::vector<uint64_t> volumes;
  uint64_t first = std::min(dataSize, size - fixed);
  volumes.push_back(first);
  for (uint64_t left = dataSize - first; left > 0;) {
    uint64_t n = std::min(left, size - 4);
    volumes.push_back(n);
    left -= n;
  }
  // The program reads at most 4096 bytes at a time and switches volume at
  // most once within one read, so a read that reaches into a continuation
  // volume must find the rest of it there, unless that volume is the last.
  if (volumes.size() > 2 && size - 4 < MinContinuationData)
    throw BuildError("volume size " + std::to_string(size) + " is too small: the file data needs " +
                     std::to_string(volumes.size() - 1) + " continuation volumes, and each but the last must hold " +
                     std::to_string(MinContinuationData) + " data bytes at least (a volume size of " +
                     std::to_string(MinContinuationData + 4) + " or more)");
  return volumes;
}

fs::path VolumePath(const fs::path& setupPath, int number) {
  char extension[16];
  std::snprintf(extension, sizeof extension, ".D%02d", number);
  // As the program finds them: everything from the name's last dot on is
  // replaced (".setup" gives ".D01"); a name without a dot gets it appended.
  std::string name = setupPath.filename().string();
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return setupPath.parent_path() / (name + extension);
}

std::vector<fs::path> WriteSetupFiles(const fs::path& output, const SetupImage& image,
                                      std::optional<uint64_t> volumeSize) {
  std::vector<uint64_t> volumes = SplitIntoVolumes(image.head.size(), image.dataSize, volumeSize);
  AtomicOutputSet files;
  std::vector<fs::path> paths;

  // Continuation volumes are renamed before the setup file, so that the
  // setup file appears last.
  std::vector<OutputFile*> outputs;
  for (std::size_t k = 1; k < volumes.size(); ++k) {
    paths.push_back(VolumePath(output, int(k)));
    outputs.push_back(&files.Add(paths.back()));
  }
  paths.insert(paths.begin(), output);
  OutputFile& setup = files.Add(output);

  setup.Write(image.head.data(), image.head.size());
  Bytes header;
  PutU16(header, BlockFileData);
  PutU16(header, 0);
  PutU32(header, uint32_t(4 + volumes[0]));
  setup.Write(header.data(), header.size());
  PutU32To(setup, volumes[0]);
  uint64_t at = 0;
  MoveFromSpool(*image.data, at, volumes[0], setup);
  at += volumes[0];
  for (std::size_t k = 1; k < volumes.size(); ++k) {
    PutU32To(*outputs[k - 1], volumes[k]);
    MoveFromSpool(*image.data, at, volumes[k], *outputs[k - 1]);
    at += volumes[k];
  }
  files.Commit();
  return paths;
}
