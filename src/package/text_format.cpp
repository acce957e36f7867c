#include "package/text_format.h"


namespace {
// Appends bytes to a bounded buffer; whatever does not fit is dropped.
struct BoundedWriter {
  char* out;
  std::size_t room;  // characters that still fit before the terminator
  std::size_t length = 0;

  void Put(char c) {
    if (length < room) out[length++] = c;
  }
  void Put(const char* s) {
    while (*s) Put(*s++);
  }
};
}  // namespace

std::size_t FillTextDirective(char* out, std::size_t outSize, const char* text,
                              char directive, const char* argument) {
  BoundedWriter writer{out, outSize - 1};
  bool filled = false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '%') {
      writer.Put(*p);
    } else if (p[1] == '%') {
      writer.Put('%');
      ++p;
    } else if (p[1] == directive && !filled) {
      writer.Put(argument);
      filled = true;
      ++p;
    } else {
      writer.Put('%');  // anything else stands as it is
    }
  }
  out[writer.length] = '\0';
  return writer.length;
}

std::size_t FillTextNumber(char* out, std::size_t outSize, const char* text,
                           long number) {
  // Decimal digits, written from the end; no C library formatting, which
  // would bring the C runtime's locale machinery into the program part.
  char digits[24];
  char* p = digits + sizeof digits;
  *--p = '\0';
  unsigned long magnitude = number < 0 ? 0ul - (unsigned long)number : (unsigned long)number;
  do {
    *--p = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) *--p = '-';
  return FillTextDirective(out, outSize, text, 'd', p);
}
