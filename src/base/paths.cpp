#include "base/paths.h"

#include <cstring>

#include "base/code_page.h"
#include "base/name_rules.h"

namespace {

// What a walk over a path's characters finds: where its last character and
// its last dot begin, and whether a backslash stands behind that dot. Only
// whole characters count: the second byte of a double-byte character is
// never a dot or a backslash.
struct PathScan {
  std::size_t length = 0;
  const char* lastCharacter = nullptr;  // null for the empty path
  const char* lastDot = nullptr;
  bool backslashAfterDot = false;
};

PathScan ScanPath(const char* path) {
  PathScan scan;
  const char* p = path;
  while (*p != '\0') {
    scan.lastCharacter = p;
    if (*p == '.') {
      scan.lastDot = p;
      scan.backslashAfterDot = false;
    } else if (*p == '\\') {
      scan.backslashAfterDot = true;
    }
    p = NextCharacter(p);
  }
  scan.length = std::size_t(p - path);
  return scan;
}

// A backslash is never the first byte of a two-byte character.
bool EndsWithBackslash(const PathScan& scan) {
  return scan.lastCharacter != nullptr && *scan.lastCharacter == '\\';
}

}  // namespace

void CopyPath(char* destination, const char* source) {
  // At most 259 bytes, cut before a character that would not fit whole.
  std::size_t length = 0;
  while (source[length] != '\0') {
    std::size_t next = std::size_t(NextCharacter(source + length) - source);
    if (next > PathBufferSize - 1) break;
    length = next;
  }
  std::memmove(destination, source, length);
  destination[length] = '\0';
}

const char* PathExtension(const char* path) {
  PathScan scan = ScanPath(path);
  return scan.backslashAfterDot ? nullptr : scan.lastDot;
}

int ReplaceExtension(char* path, const char* extension, std::size_t capacity) {
  PathScan scan = ScanPath(path);
  std::size_t keep = scan.length;  // where the extension goes
  if (scan.lastDot != nullptr && !scan.backslashAfterDot)
    keep = std::size_t(scan.lastDot - path);
  std::size_t extensionLength = std::strlen(extension);
  if (keep + extensionLength + 1 > capacity) return 0;
  std::memcpy(path + keep, extension, extensionLength + 1);
  return 1;
}

int AppendBackslash(char* path, std::size_t capacity) {
  PathScan scan = ScanPath(path);
  if (scan.length == 0 || EndsWithBackslash(scan)) return 1;
  if (scan.length + 2 > capacity) return 0;
  path[scan.length] = '\\';
  path[scan.length + 1] = '\0';
  return 1;
}

int AppendPathName(char* path, const char* name, std::size_t capacity) {
  std::size_t length = std::strlen(path);
  std::size_t nameLength = std::strlen(name);
  std::size_t separator = length != 0 && !EndsWithBackslash(ScanPath(path)) ? 1 : 0;
  if (length + separator + nameLength + 1 > capacity) return 0;
  if (separator != 0) path[length++] = '\\';
  std::memcpy(path + length, name, nameLength + 1);
  return 1;
}

const char* PathFileName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; p = NextCharacter(p))
    if (*p == '\\') name = p + 1;
  return name;
}

void StripBackslash(char* path) {
  PathScan scan = ScanPath(path);
  if (scan.length > 3 && EndsWithBackslash(scan)) path[scan.length - 1] = '\0';
}

bool IsFullPath(const char* path) {
  if (path[0] == '\\') return path[1] == '\\';
  bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
  return letter && path[1] == ':' && path[2] == '\\';
}

int AppendNameWithExtension(char* path, const char* name, const char (&extension)[5]) {
  if (!AppendPathName(path, name, PathBufferSize - (sizeof extension - 1))) return 0;
  std::memcpy(path + std::strlen(path), extension, sizeof extension);
  return 1;
}

int AppendLinkName(char* path, const char* name) {
  if (CheckName(name, NameBareName).problem != NameGood) return 0;
  return AppendNameWithExtension(path, name, ".lnk");
}
