// File primitives: thin wrappers over the Windows file API. A file handle is
// the Windows handle; InvalidFile (-1) stands for no file.
#pragma once

#include <windows.h>

#include <cstdint>

const HANDLE InvalidFile = INVALID_HANDLE_VALUE;

enum OpenMode : int {
  OpenRead = 0,       // GENERIC_READ, shared for reading (also any other value)
  OpenWrite = 1,      // GENERIC_WRITE, no sharing
  OpenReadWrite = 2,  // GENERIC_READ | GENERIC_WRITE, shared for reading
};

// Results of WriteExact.
enum WriteResult : int { WriteOk = 0, WriteFailed = 2, WriteShort = 3 };

constexpr uint32_t SeekFailed = 0xFFFFFFFF;

HANDLE OpenExistingFile(const char* path, int mode);
// Creates or truncates a file for writing, no sharing.
HANDLE CreateOutputFile(const char* path);
// 0 when exactly count bytes arrived; 1 when the read failed or came short.
int ReadExact(HANDLE file, void* buffer, uint32_t count);
// The number of bytes read; 0 on failure or at the end of the file.
uint32_t ReadAvailable(HANDLE file, void* buffer, uint32_t count);
int WriteExact(HANDLE file, const void* buffer, uint32_t count);
uint32_t TellFile(HANDLE file);
uint32_t SeekFromStart(HANDLE file, uint32_t offset);
uint32_t SeekFromCurrent(HANDLE file, int32_t distance);
uint32_t SeekFromEnd(HANDLE file, int32_t distance);
// The file's length; the position is left where it was.
uint32_t QueryFileLength(HANDLE file);
// Non-zero when the handle was closed.
int CloseFile(HANDLE file);
