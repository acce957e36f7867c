// Free space and cluster size, asked of the root of the drive or the share
// that holds a path.
//
// The free space comes from GetDiskFreeSpaceExA where the system has it
// (Windows 95 OSR2 and NT 4.0 on; looked up at run time, so the program
// still starts on the first Windows 95), counted in 64 bits: a drive with a
// terabyte free overflows the 32-bit arithmetic of cluster counts.
#include "install/disk_space.h"

#include <windows.h>

#include "base/path_buffers.h"
#include "base/paths.h"
#include "install/disk_root.h"
#include "install/space_arithmetic.h"

namespace {

using GetDiskFreeSpaceExAFunction = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER,
                                                  PULARGE_INTEGER, PULARGE_INTEGER);

// The root of the path's drive or share into root (PathBufferSize bytes).
void CopyDiskRoot(char* root, const char* path) {
  CopyPath(root, path);
  CutToDiskRoot(root);
}

// The root of the path's drive or share in a zero-filled block of the heap;
// null when none can be had.
char* DriveRoot(const char* path) {
  char* root = static_cast<char*>(LocalAlloc(LMEM_ZEROINIT, PathBufferSize));
  if (root != nullptr) CopyDiskRoot(root, path);
  return root;
}

struct DiskGeometry {
  DWORD sectorsPerCluster = 0;
  DWORD bytesPerSector = 0;
  DWORD freeClusters = 0;
  DWORD totalClusters = 0;
};

bool QueryGeometry(const char* root, DiskGeometry* geometry) {
  return GetDiskFreeSpaceA(root, &geometry->sectorsPerCluster,
                           &geometry->bytesPerSector, &geometry->freeClusters,
                           &geometry->totalClusters) != 0;
}

// Whether two texts are the same, byte for byte.
bool SameText(const char* a, const char* b) {
  for (; *a == *b; ++a, ++b)
    if (*a == '\0') return true;
  return false;
}

}  // namespace

uint32_t FreeSpaceKB(const char* path) {
  char* root = DriveRoot(path);
  if (root == nullptr) return UnknownFreeSpaceKB;
  uint32_t kb = UnknownFreeSpaceKB;
  HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
  auto freeSpaceEx =
      kernel ? reinterpret_cast<GetDiskFreeSpaceExAFunction>(reinterpret_cast<void*>(
                   GetProcAddress(kernel, "GetDiskFreeSpaceExA")))
             : nullptr;
  ULARGE_INTEGER available, total, free;
  DiskGeometry geometry;
  if (freeSpaceEx != nullptr && freeSpaceEx(root, &available, &total, &free)) {
    kb = FreeSpaceKBFromBytes(available.QuadPart);
  } else if (QueryGeometry(root, &geometry)) {
    kb = FreeSpaceKBFromClusters(geometry.sectorsPerCluster,
                                 geometry.bytesPerSector, geometry.freeClusters);
  }
  /* result not looked at */ LocalFree(root);
  return kb;
}

uint32_t ClusterSizeKB(const char* path) {
  char* root = DriveRoot(path);
  if (root == nullptr) return UnknownClusterSizeKB;
  uint32_t kb = UnknownClusterSizeKB;
  DiskGeometry geometry;
  if (QueryGeometry(root, &geometry))
    kb = ClusterSizeKBFromSectors(geometry.sectorsPerCluster, geometry.bytesPerSector);
  /* result not looked at */ LocalFree(root);
  return kb;
}

uint32_t FreeSpaceKBOnce(const char* path, KnownFreeSpace* known) {
  char root[PathBufferSize];
  CopyDiskRoot(root, path);
  if (known->root[0] == '\0' || !SameText(root, known->root)) {
    known->kb = FreeSpaceKB(root);
    CopyPath(known->root, root);
  }
  return known->kb;
}

void ForgetFreeSpace(KnownFreeSpace* known) { known->root[0] = '\0'; }

bool DiskRootAnswers(const char* path) {
  if (!HasDiskRoot(path)) return true;
  char root[PathBufferSize];
  CopyDiskRoot(root, path);
  DiskGeometry geometry;
  if (QueryGeometry(root, &geometry)) return true;
  // Only the errors of a root that is not there (a drive letter that names
  // no drive, a drive without its disk, a server, share or network that is
  // gone, busy or out of reach) give up; a redirector may refuse the question or lack it
  // while the folders below are there.
  static const uint16_t NotThere[] = {
      ERROR_PATH_NOT_FOUND,      ERROR_INVALID_DRIVE,    ERROR_NOT_READY,
      ERROR_BAD_NETPATH,         ERROR_BAD_NET_NAME,     ERROR_REM_NOT_LIST,
      ERROR_NETNAME_DELETED,     ERROR_SEM_TIMEOUT,      ERROR_TIMEOUT,
      ERROR_NETWORK_UNREACHABLE, ERROR_HOST_UNREACHABLE, ERROR_NO_NET_OR_BAD_PATH,
      ERROR_NETWORK_BUSY,        ERROR_DEV_NOT_EXIST,    ERROR_BAD_NET_RESP,
      ERROR_UNEXP_NET_ERR,       ERROR_CONNECTION_UNAVAIL, ERROR_NO_NETWORK,
      ERROR_NOT_CONNECTED};
  const DWORD error = GetLastError();
  for (uint16_t gone : NotThere)
    if (error == gone) return false;
  return true;
}
