#include "wizard/shorten_path.h"

#include <cstring>

#include "base/code_page.h"

namespace {

constexpr std::size_t NoBackslash = static_cast<std::size_t>(-1);

// The position of the first backslash at or after position, which starts a
// character; NoBackslash when none follows.
std::size_t NextBackslash(const char* path, std::size_t position) {
  for (const char* p = path + position; *p != '\0'; p = NextCharacter(p)) {
    if (*p == '\\') return std::size_t(p - path);
  }
  return NoBackslash;
}

}  // namespace

void ShortenPath(char* path, std::size_t limit) {
  // One walk for the length and the first and the last backslash.
  std::size_t first = NoBackslash;
  std::size_t last = NoBackslash;
  const char* p = path;
  while (*p != '\0') {
    if (*p == '\\') {
      if (first == NoBackslash) first = std::size_t(p - path);
      last = std::size_t(p - path);
    }
    p = NextCharacter(p);
  }
  const std::size_t length = std::size_t(p - path);
  if (length <= limit) return;
  if (first == NoBackslash || last - first < 4) return;

  const std::size_t tail = length - last;  // the last backslash and the name
  std::size_t cut = first + 1;
  // Each backslash in turn may end the head while at least three characters
  // stay between it and the last one and the head's end plus the tail stays
  // below the limit. A backslash is one byte, so position + 1 starts the
  // next character.
  for (std::size_t at = first; last - at >= 4 && tail + at < limit;) {
    cut = at + 1;
    at = NextBackslash(path, at + 1);
  }
  // cut <= last - 3: the dots and the tail move down or stay.
  std::memmove(path + cut + 3, path + last, tail + 1);
  std::memcpy(path + cut, "...", 3);
}
