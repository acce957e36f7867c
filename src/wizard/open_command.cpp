#include "wizard/open_command.h"

#include <cstring>

#include "base/code_page.h"
#include "base/paths.h"

namespace {

// Where the registered command is cut: at its first "%1", or at its end
// when it has none. Walked by characters of the ANSI code page; a quote, a
// percent sign and a digit are never the second byte of a character.
struct Placeholder {
  std::size_t offset;
  bool insideQuotes;  // an odd number of the command's quotes stand before it
};

Placeholder FindPlaceholder(const char* registered) {
  bool quoteOpen = false;
  const char* p = registered;
  for (; *p != '\0'; p = NextCharacter(p)) {
    if (p[0] == '%' && p[1] == '1') return {std::size_t(p - registered), quoteOpen};
    if (*p == '"') quoteOpen = !quoteOpen;
  }
  return {std::size_t(p - registered), false};
}

}  // namespace

int BuildOpenCommand(char* command, std::size_t capacity, const char* registered,
                     const char* target) {
  if (capacity == 0) return 0;
  command[0] = '\0';
  if (std::strchr(target, '"') != nullptr) return 0;
  const Placeholder cut = FindPlaceholder(registered);
  // Inside the command's quotes: target and a closing quote; otherwise a
  // blank, then the target in quotes of its own.
  const char* before = cut.insideQuotes ? "" : " \"";
  const std::size_t beforeLength = std::strlen(before);
  const std::size_t targetLength = std::strlen(target);
  // Each term is below the capacity before it is added, so the sum cannot
  // wrap.
  if (cut.offset >= capacity || targetLength >= capacity) return 0;
  const std::size_t total = cut.offset + beforeLength + targetLength + 1;
  if (total >= capacity) return 0;
  char* out = command;
  std::memcpy(out, registered, cut.offset);
  out += cut.offset;
  std::memcpy(out, before, beforeLength);
  out += beforeLength;
  std::memcpy(out, target, targetLength);
  out += targetLength;
  *out++ = '"';
  *out = '\0';
  return 1;
}

const char* DocumentExtension(const char* path) {
  const char* dot = PathExtension(path);
  return dot != nullptr ? dot : ".";
}
