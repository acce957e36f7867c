#include "support/relaunch_parent.h"

namespace testsupport {

PSID TokenSid(TOKEN_INFORMATION_CLASS kind, std::vector<BYTE>& buffer) {
  buffer.assign(256, 0);
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD needed = 0;
  BOOL read = GetTokenInformation(token, kind, buffer.data(), DWORD(buffer.size()), &needed);
  CloseHandle(token);
  return read ? *reinterpret_cast<PSID*>(buffer.data()) : nullptr;
}

bool TokenOwnerIsNotItsUser() {
  std::vector<BYTE> owner, user;
  PSID ownerSid = TokenSid(TokenOwner, owner);
  PSID userSid = TokenSid(TokenUser, user);
  return ownerSid != nullptr && userSid != nullptr && !EqualSid(ownerSid, userSid);
}

std::string WindowsTempFolder() {
  char directory[MAX_PATH];
  UINT length = GetWindowsDirectoryA(directory, sizeof directory);
  std::string path(directory, length < sizeof directory ? length : 0);
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path + "\\Temp";
}

std::string RelaunchParent(const std::string& temp) {
  return TokenOwnerIsNotItsUser() ? WindowsTempFolder() : temp;
}

}  // namespace testsupport
