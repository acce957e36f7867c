#include "wizard/command_text.h"

#include <cstring>

int JoinTexts(char* command, std::size_t capacity, const char* const* texts, int count) {
  std::size_t used = 0;
  command[0] = '\0';
  for (int i = 0; i < count; ++i) {
    std::size_t length = std::strlen(texts[i]);
    if (used + length >= capacity) {
      command[0] = '\0';
      return 0;
    }
    std::memcpy(command + used, texts[i], length + 1);
    used += length;
  }
  return 1;
}
