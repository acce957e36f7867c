#include "wizard/bounded_text.h"

#include <cstring>

#include "base/code_page.h"

std::size_t AppendBoundedText(char* block, std::size_t size, const char* text) {
  std::size_t used = std::strlen(block);
  while (*text != '\0') {
    const char* next = NextCharacter(text);
    std::size_t length = std::size_t(next - text);
    if (used + length >= size) break;
    std::memcpy(block + used, text, length);
    used += length;
    text = next;
  }
  block[used] = '\0';
  return used;
}
