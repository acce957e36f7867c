// Puts string groups, a template block and a file list into the loader's
// variables as exact-size heap blocks, and frees them again.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "package/file_list.h"
#include "package/setup_data.h"
#include "base/path_buffers.h"

namespace testsupport {

inline std::vector<uint8_t> MakeGroup(const std::vector<std::string>& strings) {
  std::vector<uint8_t> g = {uint8_t(strings.size()), uint8_t(strings.size() >> 8)};
  for (const std::string& s : strings) {
    g.insert(g.end(), s.begin(), s.end());
    g.push_back(0);
  }
  return g;
}

inline void LoadBlock(const std::vector<uint8_t>& bytes, uint8_t*& block,
                      uint32_t& size) {
  FreeAndClear(block);
  AllocMemory(bytes.empty() ? 1 : bytes.size(), block);
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  size = uint32_t(bytes.size());
}

inline void LoadGroup(int group, const std::vector<std::string>& strings) {
  LoadBlock(MakeGroup(strings), StringGroups[group], StringGroupSizes[group]);
}

// One file record as the building tool writes it; the optional parts are
// written when recordFlags asks for them.
struct RecordSpec {
  uint16_t status = 0;
  uint16_t iconIndex = 0;
  uint8_t destinationKind = DestInstallDir;
  uint8_t finalRole = RoleNone;
  uint8_t sharedCount = 0;
  uint8_t installMode = InstallAndLog;
  uint8_t registration = RegistrationNone;
  uint8_t recordFlags = 0;
  uint32_t checksum = 0;
  uint32_t unpackedSize = 0;
  uint32_t packedSize = 0;
  FileVersionPart version = {};
  FileTimesPart times = {};
  std::string strings[RecordStringCount];  // destination name first
};

inline std::vector<uint8_t> MakeFileList(const std::vector<RecordSpec>& records) {
  std::vector<uint8_t> list(4);
  uint32_t count = uint32_t(records.size());
  std::memcpy(list.data(), &count, 4);
  for (const RecordSpec& r : records) {
    FileRecord fixed = {0, r.status, r.iconIndex, r.destinationKind, r.finalRole,
                        r.sharedCount, r.installMode, r.registration, r.recordFlags,
                        r.checksum, r.unpackedSize, r.packedSize};
    std::vector<uint8_t> record(sizeof fixed);
    if (r.recordFlags & (FileCheckVersion | FileCheckLanguage)) {
      const uint8_t* v = reinterpret_cast<const uint8_t*>(&r.version);
      record.insert(record.end(), v, v + sizeof r.version);
    }
    if (r.recordFlags & FileHasTimes) {
      const uint8_t* t = reinterpret_cast<const uint8_t*>(&r.times);
      record.insert(record.end(), t, t + sizeof r.times);
    }
    for (const std::string& s : r.strings) {
      record.insert(record.end(), s.begin(), s.end());
      record.push_back(0);
    }
    fixed.recordLength = uint32_t(record.size());
    std::memcpy(record.data(), &fixed, sizeof fixed);
    list.insert(list.end(), record.begin(), record.end());
  }
  return list;
}

// Loads the records as the loader would: FileListBlock, FileCount and
// FirstFileRecord. The i-th record is FileRecordAt(i).
inline void LoadFileList(const std::vector<RecordSpec>& records) {
  LoadBlock(MakeFileList(records), FileListBlock, FileListSize);
  FileCount = uint32_t(records.size());
  FirstFileRecord = reinterpret_cast<FileRecord*>(FileListBlock + 4);
}

inline FileRecord* FileRecordAt(uint32_t index) {
  FileRecord* record = FirstFileRecord;
  while (index-- > 0) record = NextFileRecord(record);
  return record;
}

inline void FreeLoadedData() {
  FreeAndClear(FileListBlock);
  FileListSize = 0;
  FileCount = 0;
  FirstFileRecord = nullptr;
  for (int i = 0; i < StringGroupCount; ++i) {
    FreeAndClear(StringGroups[i]);
    StringGroupSizes[i] = 0;
  }
  FreeAndClear(DialogTemplates);
  DialogTemplatesSize = 0;
}

}  // namespace testsupport
