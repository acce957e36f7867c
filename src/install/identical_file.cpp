// Whether the file already at the destination is the record's file.
#include <cstdint>

#include "base/file_io.h"
#include "base/path_buffers.h"
#include "install/install_file.h"
#include "package/file_checksum.h"
#include "package/file_list.h"
#include "package/setup_data.h"

uint32_t RecordChecksum(const FileRecord* record) {
  return record->checksum ^ SetupIntegrityValue;
}

int IsIdenticalToRecord(const FileRecord* record) {
  FileHandle existing = OpenExistingFile(DestinationPath, OpenRead);
  if (existing == InvalidFile) return 0;
  int identical = QueryFileLength(existing) == record->unpackedSize &&
                  ComputeFileChecksum(existing) == RecordChecksum(record);
  CloseFile(existing);  // result not looked at
  return identical;
}
