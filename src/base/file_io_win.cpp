/*
 * Implements the file primitives over the Win32 file API, where each handle is what CreateFileA
 * returns and INVALID_HANDLE_VALUE, equal to InvalidFile, means failure. Each read or write is a
 * single call and reports whether the exact count moved. Each seek returns the new low 32-bit
 * position, or 0xFFFFFFFF (SeekFailed) when SetFilePointer fails.
 */
#include "base/file_io.h"

#include <windows.h>

FileHandle OpenExistingFile(const char* path, int mode) {
  DWORD access = GENERIC_READ;
  DWORD share = FILE_SHARE_READ;
  if (mode == OpenWrite) {
    access = GENERIC_WRITE;
    // A writer gets the file to itself, while readers and read-write openers still let others read
    // it.
    share = 0;
  } else if (mode == OpenReadWrite) {
    access = GENERIC_READ | GENERIC_WRITE;
  }
  return CreateFileA(path, access, share, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

FileHandle CreateOutputFile(const char* path) {
  return CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

FileHandle CreateNewFile(const char* path) {
  return CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int ReadExact(FileHandle file, void* buffer, uint32_t count) {
  DWORD read = 0;
  // ReadFile succeeds with fewer bytes at the end of the file, so only the count shows a short
  // read.
  if (!ReadFile(file, buffer, count, &read, nullptr)) return 1;
  return read == count ? 0 : 1;
}

uint32_t ReadAvailable(FileHandle file, void* buffer, uint32_t count) {
  DWORD read = 0;
  if (!ReadFile(file, buffer, count, &read, nullptr)) return 0;
  return read;
}

int WriteExact(FileHandle file, const void* buffer, uint32_t count) {
  DWORD written = 0;
  if (!WriteFile(file, buffer, count, &written, nullptr)) return WriteFailed;
  return written == count ? WriteOk : WriteShort;
}

namespace {
uint32_t Seek(FileHandle file, int32_t distance, DWORD method) {
  return SetFilePointer(file, distance, nullptr, method);
}
}  // namespace

uint32_t TellFile(FileHandle file) { return Seek(file, 0, FILE_CURRENT); }

uint32_t SeekFromStart(FileHandle file, uint32_t offset) {
  // An offset above MaxSeekOffset casts to a negative distance, and a seek before the start fails.
  return Seek(file, static_cast<int32_t>(offset), FILE_BEGIN);
}

uint32_t SeekFromCurrent(FileHandle file, int32_t distance) {
  return Seek(file, distance, FILE_CURRENT);
}

uint32_t SeekFromEnd(FileHandle file, int32_t distance) {
  return Seek(file, distance, FILE_END);
}

int CloseFile(FileHandle file) { return CloseHandle(file) ? 1 : 0; }
