/*
 * Reads a finished setup file back without the writer's code. It loads the whole file, finds the
 * patch area by its byte pattern to get the offset of the block chain, then walks the chain of
 * 8-byte block headers up to the file-data block. Along the way it decodes compressed bodies and
 * string groups with StreamDecoder, through a separate descriptor positioned with lseek.
 * ParseFileList and ParseStringGroup split the bodies that ReadSetupFile returns, and
 * ReadAllFileData and DecodeFilesAcrossVolumes follow the file data into the .Dnn volumes.
 * Malformed or short input becomes a gtest failure and an early or partial result.
 */
#include "setup_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "decompress/stream_decoder.h"
#include "next_volume_reader.h"
#include "package/data_volumes.h"

namespace fs = std::filesystem;

namespace {

// Little-endian reads, the byte order of every field in the setup file; the caller must already
// have checked that the bytes exist.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// True only if the whole count was read, so a short read at the end of a file counts as a failure
// just like an error.
bool ReadAt(int fd, uint64_t at, void* buffer, std::size_t count) {
  return pread(fd, buffer, count, off_t(at)) == ssize_t(count);
}

// Decodes one stream at the position into exactly unpacked bytes with no
// packed limit; *end receives the position behind the stream.
Bytes DecodeAt(int fd, uint64_t at, uint32_t unpacked, uint64_t* end) {
  // The decoder reads from the descriptor's current position, so the seek must come first. Where
  // the descriptor stands after decoding is how the stream's end is found.
  lseek(fd, off_t(at), SEEK_SET);
  // The decoder leaves the 0xEE past the requested size untouched unless it overruns. The check
  // after decoding catches that before the byte is dropped.
  Bytes out(std::size_t(unpacked) + 1, 0xEE);  // one guard byte
  StreamDecoder decoder;
  EXPECT_EQ(1, decoder.DecodeToMemory(out.data(), unpacked, FileHandle(fd), 0))
      << "stream at " << at;
  *end = uint64_t(lseek(fd, 0, SEEK_CUR));
  EXPECT_EQ(0xEE, out.back()) << "decode wrote past its size at " << at;
  out.pop_back();
  return out;
}

// Bodies of these ids are taken as stored even when flag bit 0 is set.
bool IsRawBlock(uint16_t id) { return id == 0x1234 || id == 0x123c || id == 0x1244; }

}  // namespace

// Returns the first block with the id in chain order, or nullptr when no block has it.
const ReadBlock* ReadSetup::Find(uint16_t id) const {
  for (const ReadBlock& b : blocks)
    if (b.id == id) return &b;
  return nullptr;
}

std::vector<uint16_t> ReadSetup::Ids() const {
  std::vector<uint16_t> ids;
  for (const ReadBlock& b : blocks) ids.push_back(b.id);
  return ids;
}

// Rotates the sum left one bit before each addition, first over whole little-endian 32-bit words
// and then over up to three trailing bytes one by one. For bytes 01 00 00 00 02, the word gives 1
// and the byte gives rotl(1)=2 plus 2, so 4. A length below bytes.size() sums just a prefix.
uint32_t ReferenceChecksum(const Bytes& bytes, std::size_t length) {
  uint32_t c = 0;
  std::size_t i = 0;
  for (; i + 4 <= length; i += 4) c = ((c << 1) | (c >> 31)) + Get32(&bytes[i]);
  for (; i < length; ++i) c = ((c << 1) | (c >> 31)) + bytes[i];
  return c;
}

ReadSetup ReadSetupFile(const fs::path& path) {
  ReadSetup read;
  Bytes file;
  {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
      ADD_FAILURE() << "cannot open " << path;
      return read;
    }
    uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) file.insert(file.end(), buffer, buffer + n);
    std::fclose(f);
  }
  read.fileSize = file.size();
  const uint8_t pattern[6] = {0x77, 0x77, 0x67, 0x54, 0x29, 0x48};
  auto area = std::search(file.begin(), file.end(), std::begin(pattern), std::end(pattern));
  // The match needs room for the 6 pattern bytes and the 4-byte offset behind them, hence 10.
  if (area == file.end() || std::size_t(area - file.begin()) + 10 > file.size()) {
    ADD_FAILURE() << "no patch area";
    return read;
  }
  read.patchAreaAt = uint64_t(area - file.begin());
  read.setupDataOffset = Get32(&*area + 6);

  int fd = open(path.c_str(), O_RDONLY);
  uint64_t at = read.setupDataOffset;
  for (;;) {
    if (at + 8 > file.size()) {
      ADD_FAILURE() << "chain runs past the end of the file at " << at;
      break;
    }
    ReadBlock block;
    block.id = Get16(&file[at]);
    block.flags = Get16(&file[at + 2]);
    block.size = Get32(&file[at + 4]);
    block.bodyAt = at + 8;
    // The file-data block ends the walk. Its body opens with the size word of volume 0's data, and
    // its size is not bounded by the file here.
    if (block.id == 0x7f7f) {
      read.fileDataAt = block.bodyAt;
      EXPECT_NE(0u, block.size) << "file-data block of size 0";
      EXPECT_LE(block.bodyAt + 4, file.size());
      if (block.bodyAt + 4 <= file.size()) read.volumeDataSize = Get32(&file[block.bodyAt]);
      read.blocks.push_back(block);
      break;
    }
    if (block.bodyAt + block.size > file.size()) {
      ADD_FAILURE() << "block " << std::hex << block.id << " runs past the end of the file";
      break;
    }
    uint64_t end = block.bodyAt + block.size;
    // This block holds a 16-bit group count, then for each group a 32-bit unpacked size and a
    // compressed stream. Each next group starts where the decoder left the descriptor, so packed
    // lengths are not stored. The raw body is kept as well.
    if (block.id == 0x123a) {
      block.body.assign(file.begin() + block.bodyAt, file.begin() + end);
      uint16_t count = Get16(&file[block.bodyAt]);
      uint64_t p = block.bodyAt + 2;
      // Also stops when fewer than 4 bytes remain, so a short block shows up as a count mismatch
      // below.
      for (uint16_t g = 0; g < count && p + 4 <= end; ++g) {
        uint32_t size = Get32(&file[p]);
        uint64_t streamEnd;
        read.stringGroups.push_back(DecodeAt(fd, p + 4, size, &streamEnd));
        p = streamEnd;
      }
      EXPECT_EQ(count, read.stringGroups.size());
      EXPECT_EQ(end, p) << "string groups do not fill their block";
    } else if ((block.flags & 1) && !IsRawBlock(block.id)) {
      EXPECT_GE(block.size, 4u);
      uint32_t unpacked = Get32(&file[block.bodyAt]);
      uint64_t streamEnd;
      block.body = DecodeAt(fd, block.bodyAt + 4, unpacked, &streamEnd);
      EXPECT_EQ(end, streamEnd) << "compressed body of " << std::hex << block.id
                                << " does not end at its block's end";
    } else {
      block.body.assign(file.begin() + block.bodyAt, file.begin() + end);
    }
    read.blocks.push_back(block);
    at = end;
  }
  close(fd);
  return read;
}

// A 32-bit count, then records of at least 26 fixed bytes each. A record's length covers its fixed
// part, optional parts and six strings, and the records must fill the body. With flags 0 and six
// empty strings a record is 26 + 6 = 32 bytes.
std::vector<ReadRecord> ParseFileList(const Bytes& body) {
  std::vector<ReadRecord> records;
  if (body.size() < 4) {
    ADD_FAILURE() << "file list shorter than its count";
    return records;
  }
  uint32_t count = Get32(body.data());
  std::size_t at = 4;
  for (uint32_t i = 0; i < count; ++i) {
    // The fixed part is checked before it is read. The length is checked only after, since it is
    // one of those fields.
    if (at + 26 > body.size()) {
      ADD_FAILURE() << "record " << i << " runs past the list";
      return records;
    }
    const uint8_t* p = &body[at];
    ReadRecord r;
    r.length = Get32(p);
    r.status = Get16(p + 4);
    r.iconIndex = Get16(p + 6);
    r.destinationKind = p[8];
    r.finalRole = p[9];
    r.sharedCount = p[10];
    r.installMode = p[11];
    r.registration = p[12];
    r.flags = p[13];
    r.checksum = Get32(p + 14);
    r.unpackedSize = Get32(p + 18);
    r.packedSize = Get32(p + 22);
    if (at + r.length > body.size() || r.length < 26) {
      ADD_FAILURE() << "record " << i << " has a bad length " << r.length;
      return records;
    }
    std::size_t q = 26;
    // Either flag bit 1 or 2 adds a 20-byte version part; bytes 8 to 15 of it are skipped, and the
    // language sits at 16.
    if (r.flags & 6) {
      r.hasVersion = true;
      r.versionMS = Get32(p + q);
      r.versionLS = Get32(p + q + 4);
      r.language = Get32(p + q + 16);
      q += 20;
    }
    // Flag bit 3 adds three 64-bit times, each stored as its low word and then its high word.
    if (r.flags & 8) {
      r.hasTimes = true;
      for (int t = 0; t < 3; ++t)
        r.times[t] = Get32(p + q + 8 * t) | uint64_t(Get32(p + q + 8 * t + 4)) << 32;
      q += 24;
    }
    for (int s = 0; s < 6; ++s) {
      // The search is bounded by the record's remaining length, so a string cannot run into the
      // next record.
      const void* nul = q < r.length ? std::memchr(p + q, 0, r.length - q) : nullptr;
      if (nul == nullptr) {
        ADD_FAILURE() << "record " << i << " string " << s << " not terminated inside it";
        return records;
      }
      r.strings[s] = std::string(reinterpret_cast<const char*>(p + q));
      q += r.strings[s].size() + 1;
    }
    EXPECT_EQ(r.length, q) << "record " << i << " has bytes behind its strings";
    records.push_back(r);
    at += r.length;
  }
  EXPECT_EQ(body.size(), at) << "bytes behind the last record";
  return records;
}

// A 16-bit count, then that many NUL-terminated strings filling the group exactly. The group 00 00
// yields no strings, with at ending equal to the size.
std::vector<std::string> ParseStringGroup(const Bytes& group) {
  std::vector<std::string> strings;
  if (group.size() < 2) {
    ADD_FAILURE() << "group without its count";
    return strings;
  }
  uint16_t count = Get16(group.data());
  std::size_t at = 2;
  for (uint16_t i = 0; i < count; ++i) {
    const void* nul = at < group.size() ? std::memchr(&group[at], 0, group.size() - at) : nullptr;
    if (nul == nullptr) {
      ADD_FAILURE() << "string " << i << " not terminated";
      return strings;
    }
    strings.emplace_back(reinterpret_cast<const char*>(&group[at]));
    at += strings.back().size() + 1;
  }
  EXPECT_EQ(group.size(), at) << "bytes behind the group's last string";
  return strings;
}

// Tries volume numbers 1, 2, ... and stops at the first path that does not exist, so a gap hides
// every later volume.
std::vector<fs::path> ExistingVolumes(const fs::path& setup) {
  std::vector<fs::path> volumes;
  for (int k = 1;; ++k) {
    fs::path p = TestVolumeName(setup.string(), k);
    if (!fs::exists(p)) return volumes;
    volumes.push_back(p);
  }
}

// Volume 0's data is the volumeDataSize bytes behind its size word at fileDataAt. Each
// continuation volume adds the bytes behind its own size word.
Bytes ReadAllFileData(const fs::path& setup, const ReadSetup& read) {
  Bytes data;
  int fd = open(setup.c_str(), O_RDONLY);
  data.resize(read.volumeDataSize);
  EXPECT_TRUE(ReadAt(fd, read.fileDataAt + 4, data.data(), data.size()));
  close(fd);
  for (const fs::path& volume : ExistingVolumes(setup)) {
    int v = open(volume.c_str(), O_RDONLY);
    uint8_t word[4] = {0, 0, 0, 0};
    EXPECT_TRUE(ReadAt(v, 0, word, 4)) << volume;
    uint32_t size = Get32(word);
    EXPECT_EQ(uint64_t(size) + 4, fs::file_size(volume)) << volume << " does not end with its data";
    std::size_t old = data.size();
    data.resize(old + size);
    EXPECT_TRUE(ReadAt(v, 4, data.data() + old, size)) << volume;
    close(v);
  }
  return data;
}

std::vector<Bytes> DecodeFilesAcrossVolumes(const fs::path& setup, const ReadSetup& read,
                                            const std::vector<ReadRecord>& records) {
  std::vector<Bytes> contents;
  // Sets up the shared volume state before any decode: the setup path, a zeroed switch count,
  // volume 0 positioned at its first stream, and all of volume 0's data unread.
  TestSetupPath = setup.string();
  TestVolumeSwitches = 0;
  int fd = open(setup.c_str(), O_RDONLY);
  lseek(fd, off_t(read.fileDataAt + 4), SEEK_SET);
  VolumeHandle = FileHandle(fd);
  VolumeNumber = 0;
  VolumeDataSize = VolumeBytesLeft = read.volumeDataSize;
  for (const ReadRecord& r : records) {
    // These records have no stream in the data, so nothing is read and an empty entry keeps
    // indices aligned with the records.
    if (r.installMode == 2) {
      contents.emplace_back();
      continue;
    }
    Bytes out(r.unpackedSize + std::size_t(1), 0xEE);
    StreamDecoder decoder;
    // The current VolumeHandle is passed each time, so every record starts where the previous
    // decode left the shared handle.
    EXPECT_EQ(1, decoder.DecodeToMemory(out.data(), r.unpackedSize, VolumeHandle, r.packedSize))
        << r.strings[0];
    EXPECT_EQ(0xEE, out.back()) << r.strings[0];
    out.pop_back();
    contents.push_back(out);
  }
  EXPECT_EQ(0u, VolumeBytesLeft) << "data left unread in the last volume";
  // The handle open now can differ from fd, so whichever one is current gets closed and reset for
  // the next call.
  if (VolumeHandle != InvalidFile) close(int(VolumeHandle));
  VolumeHandle = InvalidFile;
  return contents;
}
