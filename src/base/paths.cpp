#include "base/paths.h"

#include <cstring>

void CopyPath(char* destination, const char* source) {
  std::size_t length = std::strlen(source);
  if (length > PathBufferSize - 1) length = PathBufferSize - 1;
  std::memmove(destination, source, length);
  destination[length] = '\0';
}

int ReplaceExtension(char* path, const char* extension, std::size_t capacity) {
  std::size_t length = std::strlen(path);
  std::size_t keep = length;  // where the extension goes
  const char* dot = std::strrchr(path, '.');
  if (dot != nullptr && std::strchr(dot, '\\') == nullptr) keep = dot - path;
  std::size_t extensionLength = std::strlen(extension);
  if (keep + extensionLength + 1 > capacity) return 0;
  std::memcpy(path + keep, extension, extensionLength + 1);
  return 1;
}

int AppendBackslash(char* path, std::size_t capacity) {
  std::size_t length = std::strlen(path);
  if (length == 0 || path[length - 1] == '\\') return 1;
  if (length + 2 > capacity) return 0;
  path[length] = '\\';
  path[length + 1] = '\0';
  return 1;
}

void StripBackslash(char* path) {
  std::size_t length = std::strlen(path);
  if (length > 3 && path[length - 1] == '\\') path[length - 1] = '\0';
}
