// File primitives: thin wrappers over the system's file API. In the program
// a file handle is the Windows handle and InvalidFile (-1) stands for no file.
// The native build (tests, fuzzing, benchmarks of the portable code) has a
// POSIX implementation over file descriptors.
#pragma once

#include <cstdint>

#ifdef _WIN32
using FileHandle = void*;  // HANDLE
#else
using FileHandle = intptr_t;  // a file descriptor
#endif
const FileHandle InvalidFile = FileHandle(-1);

enum OpenMode : int {
  OpenRead = 0,       // GENERIC_READ, shared for reading (also any other value)
  OpenWrite = 1,      // GENERIC_WRITE, no sharing
  OpenReadWrite = 2,  // GENERIC_READ | GENERIC_WRITE, shared for reading
};

// Results of WriteExact.
enum WriteResult : int { WriteOk = 0, WriteFailed = 2, WriteShort = 3 };

constexpr uint32_t SeekFailed = 0xFFFFFFFF;
// Seeks take a signed 32-bit distance and no high part, so SeekFromStart
// reaches offsets up to 2 GB - 1 only; beyond that it fails on both
// platforms.
constexpr uint32_t MaxSeekOffset = 0x7FFFFFFF;

FileHandle OpenExistingFile(const char* path, int mode);
// Creates or truncates a file for writing, no sharing.
FileHandle CreateOutputFile(const char* path);
// Creates a new file for writing, no sharing; fails when anything of that
// name exists already (a file, a directory, a link), so an existing file is
// never emptied or followed.
FileHandle CreateNewFile(const char* path);
// 0 when exactly count bytes arrived; 1 when the read failed or came short.
int ReadExact(FileHandle file, void* buffer, uint32_t count);
// The number of bytes read; 0 on failure or at the end of the file.
uint32_t ReadAvailable(FileHandle file, void* buffer, uint32_t count);
int WriteExact(FileHandle file, const void* buffer, uint32_t count);
uint32_t TellFile(FileHandle file);
uint32_t SeekFromStart(FileHandle file, uint32_t offset);
uint32_t SeekFromCurrent(FileHandle file, int32_t distance);
uint32_t SeekFromEnd(FileHandle file, int32_t distance);
// The file's length; the position is left where it was.
uint32_t QueryFileLength(FileHandle file);
// Non-zero when the handle was closed.
int CloseFile(FileHandle file);
