#include "wizard/command_line.h"

#include "base/path_buffers.h"

int DeleteSelf;

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

const char* SkipBlanks(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

bool IsSwitchChar(char c) { return c == '-' || c == '/'; }

}  // namespace

const char* ReadArgument(const char* position, char* destination,
                         std::size_t limit) {
  const char* p = SkipBlanks(position);
  std::size_t length = 0;
  auto keep = [&](char c) {
    if (length + 1 < limit) destination[length++] = c;
  };
  if (*p == '"') {
    for (++p; *p != '\0' && *p != '"'; ++p) keep(*p);
    if (*p == '"') ++p;  // the closing quote
  } else {
    for (; *p != '\0' && *p != ' '; ++p) keep(*p);
  }
  if (limit != 0) destination[length] = '\0';
  return p;
}

void ParseCommandLine(const char* line) {
  if (line == nullptr) return;
  const char* p = SkipBlanks(line);
  while (IsSwitchChar(*p) && p[1] != '\0') {
    ++p;  // the switch character
    char selector = Upper(*p);
    if (selector == 'S') {
      p = ReadArgument(p + 1, SetupFilePath, PathBufferSize);
    } else {
      if (selector == 'D' && Upper(p[1]) == 'E' && Upper(p[2]) == 'L') DeleteSelf = 1;
      ++p;  // any other selector: the switch is ignored
    }
    // Over the rest of the switch word, then the blanks before the next.
    while (*p != '\0' && *p != ' ' && !IsSwitchChar(*p)) ++p;
    p = SkipBlanks(p);
  }
}
