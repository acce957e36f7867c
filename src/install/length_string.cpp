#include "install/length_string.h"

#include <cstdint>
#include <cstring>

void WriteLengthString(FileHandle log, const char* text) {
  std::size_t length = std::strlen(text);
  if (length > MaxLengthString) length = MaxLengthString;
  const uint8_t prefix[2] = {uint8_t(length), uint8_t(length >> 8)};
  /* result not looked at */ WriteExact(log, prefix, sizeof prefix);
  if (length != 0) /* result not looked at */ WriteExact(log, text, uint32_t(length));
}
