#include "support/wine_drive.h"

#include <winioctl.h>

#include <algorithm>
#include <vector>

namespace testsupport {
namespace {

// The request of IOCTL_MOUNTMGR_DEFINE_UNIX_DRIVE (Wine's mountmgr.h),
// followed by the Unix folder.
struct WineUnixDrive {
  ULONG size;
  ULONG type;
  ULONG fsType;
  DWORD serial;
  ULONGLONG unixDevice;
  WCHAR letter;
  USHORT mountPointOffset;
  USHORT deviceOffset;
  USHORT labelOffset;
};
const DWORD DefineUnixDrive =
    CTL_CODE(0x6D, 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

}  // namespace

bool DefineWineDrive(char letter, UINT type, const std::string& unixFolder) {
  std::vector<char> request(sizeof(WineUnixDrive) + unixFolder.size() + 1, '\0');
  WineUnixDrive* drive = reinterpret_cast<WineUnixDrive*>(request.data());
  drive->size = ULONG(request.size());
  drive->type = type;
  drive->letter = WCHAR(letter);
  if (!unixFolder.empty()) {
    drive->mountPointOffset = sizeof(WineUnixDrive);
    std::copy(unixFolder.begin(), unixFolder.end(), request.begin() + sizeof(WineUnixDrive));
  }
  HANDLE manager = CreateFileA("\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
  if (manager == INVALID_HANDLE_VALUE) return false;
  DWORD returned = 0;
  BOOL ok = DeviceIoControl(manager, DefineUnixDrive, request.data(), DWORD(request.size()),
                            nullptr, 0, &returned, nullptr);
  CloseHandle(manager);
  return ok != 0;
}

char UnusedDriveLetter() {
  DWORD drives = GetLogicalDrives();
  for (char letter = 'z'; letter >= 'd'; --letter)
    if ((drives & (1u << (letter - 'a'))) == 0) return letter;
  return 0;
}

}  // namespace testsupport
