#include "base/name_rules.h"

#include <cstdint>

#include "base/code_page.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The characters that Windows refuses in a file name. Every one is below
// 0x40, where no second byte of a double-byte character lies, except '|'
// (0x7C): the walk passes over second bytes.
bool IsRefusedCharacter(uint8_t c) {
  if (c < 0x20) return true;
  switch (c) {
    case '<': case '>': case ':': case '"': case '|': case '?': case '*':
      return true;
    default:
      return false;
  }
}

// The character after the one at p in the code page (0: the program's).
const char* NextIn(const char* p, unsigned codePage) {
  bool lead = codePage == 0 ? IsLeadByte(uint8_t(*p)) : IsCodePageLeadByte(codePage, uint8_t(*p));
  return lead && p[1] != '\0' ? p + 2 : p + 1;
}

bool SameAscii(const char* text, const char* upper, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (AsciiUpper(text[i]) != upper[i]) return false;
  return true;
}

// Whether the character is a digit of COM1 to COM9 and LPT1 to LPT9. In the
// code pages whose bytes 0xB9, 0xB2 and 0xB3 are the superscript digits one
// to three (1252 to 1258), Windows takes those as digits too. They count
// only in a code page given by its number: the building tool refuses those
// names, and the program checks by its own code page (0) without them.
bool IsDeviceDigit(char c, unsigned codePage) {
  if (c >= '1' && c <= '9') return true;
  uint8_t byte = uint8_t(c);
  return codePage >= 1252 && codePage <= 1258 && (byte == 0xB9 || byte == 0xB2 || byte == 0xB3);
}

// Whether the part names a device: its text before the first dot, without
// the blanks at its end, is a device's name. Dots and blanks are never
// second bytes, and a name with a double-byte character is no device.
bool IsDeviceName(const char* part, std::size_t length, unsigned codePage) {
  std::size_t base = 0;
  while (base < length && part[base] != '.') ++base;
  while (base > 0 && part[base - 1] == ' ') --base;
  if (base == 3)
    return SameAscii(part, "CON", 3) || SameAscii(part, "PRN", 3) ||
           SameAscii(part, "AUX", 3) || SameAscii(part, "NUL", 3);
  return base == 4 && (SameAscii(part, "COM", 3) || SameAscii(part, "LPT", 3)) &&
         IsDeviceDigit(part[3], codePage);
}

NameProblem PartProblem(const char* part, std::size_t length, unsigned rules,
                        unsigned codePage) {
  bool dotsAndBlanks = true;
  for (std::size_t i = 0; i < length; ++i)
    if (part[i] != '.' && part[i] != ' ') dotsAndBlanks = false;
  bool dotOrDotDot = (length == 1 && part[0] == '.') ||
                     (length == 2 && part[0] == '.' && part[1] == '.');
  if ((rules & NameNoEmptyPart) && length == 0) return NameEmptyPart;
  // A bare name of dots and blanks names the folder itself or one above
  // it; a path may hold "." parts.
  if ((rules & (NameRelativePath | NameBareName)) && length != 0 && dotsAndBlanks &&
      ((rules & NameBareName) || !(length == 1 && part[0] == '.')))
    return NameDotsAndBlanks;
  if (IsDeviceName(part, length, codePage)) return NameReservedDevice;
  // The last byte of a part: a dot or a blank is never a second byte.
  if ((rules & NameNoTrailingDotOrBlank) && length != 0 && !dotOrDotDot &&
      (part[length - 1] == '.' || part[length - 1] == ' '))
    return NameTrailingDotOrBlank;
  return NameGood;
}

}  // namespace

NameCheck CheckName(const char* name, unsigned rules, unsigned codePage) {
  if (name[0] == '\0') return {NameEmptyPart, 0, 0};
  if (rules & NameRelativePath) {
    if (IsSeparator(name[0]) && IsSeparator(name[1])) return {NameNetworkName, 0, 2};
    if (IsSeparator(name[0])) return {NameLeadingSeparator, 0, 1};
    if (IsAsciiLetter(name[0]) && name[1] == ':') return {NameDriveLetter, 0, 2};
  }
  const char* part = name;
  for (const char* p = name;;) {
    if (*p == '\0' || IsSeparator(*p)) {
      std::size_t at = std::size_t(part - name);
      std::size_t length = std::size_t(p - part);
      NameProblem problem = PartProblem(part, length, rules, codePage);
      if (problem != NameGood) return {problem, at, length};
      if (*p == '\0') return {NameGood, 0, 0};
      if (rules & NameBareName) return {NameHasSeparator, std::size_t(p - name), 1};
      part = ++p;
      continue;
    }
    if (IsRefusedCharacter(uint8_t(*p))) return {NameRefusedCharacter, std::size_t(p - name), 1};
    p = NextIn(p, codePage);
  }
}
