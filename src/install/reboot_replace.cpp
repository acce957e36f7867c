// The NT family takes a delayed MoveFileExA. The 9x family reads lines
// "target=source" from [Rename] in WININIT.INI before Windows starts, where
// a target of NUL deletes the source; the profile functions keep one value
// per key, so each deletion is written as "xyz" and changed to "NUL" in the
// file at once, before the next deletion writes its own "xyz".
#include "install/reboot_replace.h"

#include <windows.h>

#include <cstring>

#include "base/file_io.h"
#include "base/memory.h"
#include "base/path_buffers.h"
#include "base/paths.h"
#include "base/system_family.h"

namespace {

const char RenameSection[] = "Rename";
const char DeletionKey[] = "xyz";
const char DeletionTarget[] = "NUL";
const char PlaceholderLead[] = "xyz=";  // the deletion line as written
constexpr uint32_t PlaceholderLeadLength = 4;

// The short name of path in a buffer of PathBufferSize bytes; false when it
// cannot be had (no such file) or would not fit.
bool GetShortName(const char* path, char* shortPath) {
  DWORD length = GetShortPathNameA(path, shortPath, PathBufferSize);
  return length != 0 && length < PathBufferSize;
}

// The Windows directory with \WININIT.INI in a buffer of PathBufferSize
// bytes; false when the directory cannot be had or the result would not fit.
bool GetWininitPath(char* profilePath) {
  UINT length = GetWindowsDirectoryA(profilePath, PathBufferSize);
  if (length == 0 || length >= PathBufferSize) return false;
  return AppendPathName(profilePath, "WININIT.INI") != 0;
}

// Whether WININIT.INI can be written. The 9x family's profile functions
// write into a cache and report success before the file is touched (the
// flush reports nothing), so the file is opened for writing first; one that
// does not exist yet is created empty, as the write would create it.
bool CanWriteProfile(const char* profilePath) {
  FileHandle file = CreateFileA(profilePath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == InvalidFile) return false;
  CloseFile(file);  // result not looked at
  return true;
}

// Writes one line into [Rename] and flushes the profile to the file. 1 when
// the line was taken (the flush reports nothing: it always gives FALSE).
int WriteRenameLine(const char* key, const char* value, const char* profilePath) {
  BOOL written = WritePrivateProfileStringA(RenameSection, key, value, profilePath);
  /* result not looked at */ WritePrivateProfileStringA(nullptr, nullptr, nullptr,
                                                        profilePath);
  return written ? 1 : 0;
}

// Changes the deletion line of shortPath from "xyz" to "NUL" in the file
// itself: the whole file is read into a copy (its length and 512 bytes),
// marked and written back. Stops without a word when the file cannot be
// opened or read, the copy cannot be allocated or the line is not found.
void MarkDeletionInFile(const char* profilePath, const char* shortPath) {
  FileHandle file = OpenExistingFile(profilePath, OpenReadWrite);
  if (file == InvalidFile) return;
  uint32_t length = QueryFileLength(file);
  char* bytes = nullptr;
  // A failed query (SeekFailed) and lengths whose copy size would wrap in
  // 32 bits lie beyond MaxSeekOffset; no such copy could be allocated.
  if (length <= MaxSeekOffset && AllocMemory(std::size_t(length) + 512, bytes)) {
    if (ReadExact(file, bytes, length) == 0 &&
        MarkDeletionLine(bytes, length, shortPath)) {
      /* result not looked at */ SeekFromStart(file, 0);
      /* result not looked at */ WriteExact(file, bytes, length);
    }
    FreeAndClear(bytes);
  }
  CloseFile(file);
}

}  // namespace

int MarkDeletionLine(char* bytes, uint32_t length, const char* shortPath) {
  if (length <= PlaceholderLeadLength) return 0;
  const std::size_t pathLength = std::strlen(shortPath);
  for (uint32_t at = 0; at < length - PlaceholderLeadLength; ++at) {
    if (std::memcmp(bytes + at, PlaceholderLead, PlaceholderLeadLength) != 0) continue;
    const uint32_t behind = length - PlaceholderLeadLength - at;  // bytes after "xyz="
    if (pathLength > behind) continue;
    if (std::memcmp(bytes + at + PlaceholderLeadLength, shortPath, pathLength) != 0)
      continue;
    std::memcpy(bytes + at, DeletionTarget, 3);
    return 1;
  }
  return 0;
}

int ScheduleAtReboot(const char* newPath, const char* existingPath) {
  if (IsNtFamily != 0) {
    BOOL recorded =
        newPath != nullptr
            ? MoveFileExA(existingPath, newPath,
                          MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING)
            : MoveFileExA(existingPath, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return recorded ? 1 : 0;
  }

  // WININIT.INI is processed where only short names are understood: an
  // operation without them is not written at all.
  char shortExisting[PathBufferSize];
  char shortNew[PathBufferSize];
  char profilePath[PathBufferSize];
  if (!GetShortName(existingPath, shortExisting)) return 0;
  if (newPath != nullptr && !GetShortName(newPath, shortNew)) return 0;
  if (!GetWininitPath(profilePath) || !CanWriteProfile(profilePath)) return 0;

  if (newPath != nullptr) return WriteRenameLine(shortNew, shortExisting, profilePath);
  if (!WriteRenameLine(DeletionKey, shortExisting, profilePath)) return 0;
  MarkDeletionInFile(profilePath, shortExisting);
  return 1;
}
