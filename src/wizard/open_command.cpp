#include "wizard/open_command.h"

#include <cstdint>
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

// Whether the four bytes at p are ".exe" in any case: compared as one
// word, with the letters' case bit set on both sides (in whichever byte
// order the machine has).
bool IsExeExtension(const char* p) {
  uint32_t word, exe, caseBits;
  std::memcpy(&word, p, 4);
  std::memcpy(&exe, ".exe", 4);
  std::memcpy(&caseBits, "\0   ", 4);
  return (word | caseBits) == exe;
}

// The length of the program path at the start of the first length bytes of
// registered when it must be put in quotes: unquoted, and holding a blank
// that would let Windows take its first words for a program of their own.
// 0 when the command runs as written; -1 when where the path ends cannot be
// told. Read by bytes: a blank, a quote and a dot are never the second byte
// of a character, and the letters after such a dot are characters of their
// own.
long ProgramToQuote(const char* registered, std::size_t length) {
  if (registered[0] == '"') return 0;
  std::size_t firstBlank = length;  // none yet
  for (std::size_t i = 0; i <= length; ++i) {
    if (i != length && registered[i] != ' ') continue;
    // The first word ending in ".exe" ends the path.
    if (i >= 4 && IsExeExtension(registered + i - 4)) return firstBlank < i ? long(i) : 0;
    if (firstBlank == length) firstBlank = i;
  }
  // No such word: the first word is the path when nothing but blanks, or a
  // quote, follows it; else it may be the start of a longer path.
  while (firstBlank < length && registered[firstBlank] == ' ') ++firstBlank;
  return firstBlank == length || registered[firstBlank] == '"' ? 0 : -1;
}

}  // namespace

int BuildOpenCommand(char* command, std::size_t capacity, const char* registered,
                     const char* target) {
  if (capacity == 0) return 0;
  command[0] = '\0';
  if (std::strchr(target, '"') != nullptr) return 0;
  // Blanks in front of the program are dropped, as WinExec would: inside
  // quotes they would become part of the path.
  while (*registered == ' ') ++registered;
  const Placeholder cut = FindPlaceholder(registered);
  const long program = ProgramToQuote(registered, cut.offset);
  if (program < 0) return 0;
  const std::size_t programLength = std::size_t(program);
  // Inside the command's quotes: target and a closing quote; otherwise a
  // blank, then the target in quotes of its own.
  const char* before = cut.insideQuotes ? "" : " \"";
  const std::size_t beforeLength = std::strlen(before);
  const std::size_t targetLength = std::strlen(target);
  // Each term is below the capacity before it is added, so the sum cannot
  // wrap.
  if (cut.offset >= capacity || targetLength >= capacity) return 0;
  // The program path's quotes, when it is put in them: one byte each.
  const std::size_t quote = programLength != 0 ? 1 : 0;
  const std::size_t total = cut.offset + 2 * quote + beforeLength + targetLength + 1;
  if (total >= capacity) return 0;
  // Each of the program path's quotes is written, and stepped over only
  // when the path is put in quotes.
  char* out = command;
  *out = '"';
  out += quote;
  std::memcpy(out, registered, programLength);
  out += programLength;
  *out = '"';
  out += quote;
  std::memcpy(out, registered + programLength, cut.offset - programLength);
  out += cut.offset - programLength;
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
