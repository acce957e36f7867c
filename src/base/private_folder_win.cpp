// The access list is written by hand (its layout is fixed since NT 3.1):
// the functions that build one are not all in NT 4.0 (inheritable entries
// need AddAccessAllowedAceEx, Windows 2000) and none is in Windows 98, where
// advapi32 is imported for the registry alone. GetTokenInformation is looked
// up at run time for the same reason.
#include "base/private_folder.h"

#include <windows.h>

#include <cstring>

#include "base/path_buffers.h"
#include "base/paths.h"
#include "base/system_family.h"

namespace {

using GetTokenInformationFunction = BOOL(WINAPI*)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID,
                                                   DWORD, PDWORD);
using WindowsDirectoryFunction = UINT(WINAPI*)(LPSTR, UINT);

// The system account, S-1-5-18.
const BYTE SystemSid[12] = {1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};

DWORD SidSize(const BYTE* sid) { return 8 + 4 * DWORD(sid[1]); }

// The access list: the header, then two access-allowed entries, each with
// its SID.
struct PrivateAccessList {
  DWORD words[(sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) + LongestSidSize)) / 4];
};

// Appends an entry that allows everything to sid, inherited by files and
// folders made inside; the list's size and count are set by the caller.
BYTE* AppendFullAccess(BYTE* at, const BYTE* sid) {
  DWORD sidSize = SidSize(sid);
  ACE_HEADER header = {ACCESS_ALLOWED_ACE_TYPE, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                       WORD(8 + sidSize)};
  DWORD mask = FILE_ALL_ACCESS;
  std::memcpy(at, &header, sizeof header);
  std::memcpy(at + 4, &mask, 4);
  std::memcpy(at + 8, sid, sidSize);
  return at + 8 + sidSize;
}

// The token's SID of class kind (TokenOwner or TokenUser) into sid
// (LongestSidSize bytes); 0 when it cannot be read.
int ReadTokenSid(TOKEN_INFORMATION_CLASS kind, BYTE* sid) {
  HMODULE advapi = GetModuleHandleA("ADVAPI32.DLL");
  if (advapi == nullptr) return 0;
  auto getInformation = reinterpret_cast<GetTokenInformationFunction>(
      reinterpret_cast<void*>(GetProcAddress(advapi, "GetTokenInformation")));
  HANDLE token = nullptr;
  if (getInformation == nullptr || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
    return 0;
  DWORD buffer[(sizeof(TOKEN_USER) + LongestSidSize) / 4];
  DWORD needed = 0;
  bool read = getInformation(token, kind, buffer, sizeof buffer, &needed) != 0;
  /* result not looked at */ CloseHandle(token);
  if (!read) return 0;
  // TOKEN_OWNER and TOKEN_USER begin with the pointer to the SID, copied
  // out of the words.
  const BYTE* found = nullptr;
  std::memcpy(&found, buffer, sizeof found);
  if (found == nullptr || found[1] > 15) return 0;
  std::memcpy(sid, found, SidSize(found));
  return 1;
}

}  // namespace

int ReadTokenOwner(unsigned char* sid) { return ReadTokenSid(TokenOwner, sid); }

int OwnerIsNotTheUser() {
  BYTE owner[LongestSidSize];
  BYTE user[LongestSidSize];
  return IsNtFamily != 0 && ReadTokenSid(TokenOwner, owner) && ReadTokenSid(TokenUser, user) &&
         std::memcmp(owner, user, SidSize(owner)) != 0;
}

uint32_t ReadPrivateFolderParent(char* directory) {
  if (!OwnerIsNotTheUser()) {
    DWORD length = GetTempPathA(PathBufferSize, directory);
    return length < PathBufferSize ? length : 0;
  }
  // On a terminal server GetWindowsDirectoryA gives a program that is not
  // marked as aware of it the user's own Windows directory, in the user's
  // profile; GetSystemWindowsDirectoryA (from Windows 2000 on, looked up at
  // run time) gives the shared one.
  auto windowsDirectory = reinterpret_cast<WindowsDirectoryFunction>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("KERNEL32.DLL"), "GetSystemWindowsDirectoryA")));
  if (windowsDirectory == nullptr) windowsDirectory = GetWindowsDirectoryA;
  DWORD length = windowsDirectory(directory, PathBufferSize);
  if (length == 0 || length >= PathBufferSize || !AppendPathName(directory, "Temp")) return 0;
  return uint32_t(std::strlen(directory));
}

int CreatePrivateFolder(const char* path) {
  if (IsNtFamily == 0) return CreateDirectoryA(path, nullptr) ? 1 : 0;
  BYTE owner[LongestSidSize];
  if (!ReadTokenOwner(owner)) return 0;
  PrivateAccessList list = {};
  BYTE* start = reinterpret_cast<BYTE*>(list.words);
  BYTE* end = AppendFullAccess(AppendFullAccess(start + sizeof(ACL), owner), SystemSid);
  ACL header = {ACL_REVISION, 0, WORD(end - start), 2, 0};
  std::memcpy(start, &header, sizeof header);
  SECURITY_DESCRIPTOR descriptor = {};
  descriptor.Revision = SECURITY_DESCRIPTOR_REVISION;
  descriptor.Dacl = reinterpret_cast<ACL*>(start);
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, &descriptor, FALSE};
  // From Windows 2000 on, a folder made with a list of its own still takes
  // in what its parent hands down, unless the list is marked protected:
  // there a failure gives the name up, whatever the error (a folder of the
  // name whose deletion is pending answers ERROR_ACCESS_DENIED, and its
  // maker may have removed it by then), so that no folder is made without
  // the mark, open to what a shared parent hands down. NT 4.0 hands nothing
  // down and predates the mark: should it refuse the mark, the folder is
  // made with the plain list. A folder that exists is never taken, nor is
  // its name tried again.
  descriptor.Control = SE_DACL_PRESENT | SE_DACL_PROTECTED;
  if (CreateDirectoryA(path, &attributes)) return 1;
  if (GetLastError() == ERROR_ALREADY_EXISTS || SystemMajorVersion >= 5) return 0;
  descriptor.Control = SE_DACL_PRESENT;
  return CreateDirectoryA(path, &attributes) ? 1 : 0;
}

uint32_t UnforeseeableNumber(uint32_t attempt) {
  LARGE_INTEGER counter = {};
  /* result not looked at: without a counter the rest still varies */ QueryPerformanceCounter(
      &counter);
  FILETIME now = {};
  GetSystemTimeAsFileTime(&now);
  const uint32_t parts[] = {counter.LowPart, uint32_t(counter.HighPart), now.dwLowDateTime,
                            GetTickCount(), GetCurrentProcessId(), attempt};
  uint32_t mixed = 0x9E3779B9u;
  for (uint32_t part : parts) {
    // The final mix of MurmurHash3 after each part: every input bit moves
    // about half of the output bits.
    mixed ^= part;
    mixed ^= mixed >> 16;
    mixed *= 0x85EBCA6Bu;
    mixed ^= mixed >> 13;
    mixed *= 0xC2B2AE35u;
    mixed ^= mixed >> 16;
  }
  return mixed;
}
