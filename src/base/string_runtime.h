// The string and memory functions of the C library, as the setup program
// defines them itself (string_runtime.cpp) so that it imports none from the
// C runtime DLL: plain byte loops, small rather than fast (the program calls
// them on paths and short texts). Each behaves as its C counterpart, named
// beside it; the native tests compare them with the C library's.
#pragma once

#include <cstddef>
#include <cstdint>

// memchr: the first of n bytes equal to (unsigned char)c, or null.
inline void* FindByte(const void* bytes, int c, std::size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  for (; n != 0; --n, ++p) {
    if (*p == static_cast<unsigned char>(c)) return const_cast<unsigned char*>(p);
  }
  return nullptr;
}

// memcmp: the sign of the first difference of n bytes compared unsigned.
inline int CompareBytes(const void* a, const void* b, std::size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(a);
  const unsigned char* q = static_cast<const unsigned char*>(b);
  for (; n != 0; --n, ++p, ++q) {
    if (*p != *q) return int(*p) - int(*q);
  }
  return 0;
}

// memcpy: n bytes from source to a destination that does not overlap it.
inline void* CopyBytes(void* destination, const void* source, std::size_t n) {
  unsigned char* d = static_cast<unsigned char*>(destination);
  const unsigned char* s = static_cast<const unsigned char*>(source);
  for (; n != 0; --n) *d++ = *s++;
  return destination;
}

// memmove: n bytes from source to destination, which may overlap: copied
// from the end when the destination lies above the source.
inline void* MoveBytes(void* destination, const void* source, std::size_t n) {
  unsigned char* d = static_cast<unsigned char*>(destination);
  const unsigned char* s = static_cast<const unsigned char*>(source);
  if (reinterpret_cast<std::uintptr_t>(d) <= reinterpret_cast<std::uintptr_t>(s))
    return CopyBytes(destination, source, n);
  while (n != 0) {
    --n;
    d[n] = s[n];
  }
  return destination;
}

// memset: n bytes set to (unsigned char)c.
inline void* FillBytes(void* destination, int c, std::size_t n) {
  unsigned char* d = static_cast<unsigned char*>(destination);
  for (; n != 0; --n) *d++ = static_cast<unsigned char>(c);
  return destination;
}

// strlen.
inline std::size_t StringLength(const char* text) {
  const char* end = text;
  while (*end != '\0') ++end;
  return std::size_t(end - text);
}

// strcat: the tail copied with its terminator after the text.
inline char* AppendString(char* text, const char* tail) {
  char* d = text + StringLength(text);
  while ((*d++ = *tail++) != '\0') {
  }
  return text;
}

// strchr: the first (char)c in the text, its terminator included (so '\0'
// finds the terminator), or null.
inline char* FindChar(const char* text, int c) {
  for (;; ++text) {
    if (*text == static_cast<char>(c)) return const_cast<char*>(text);
    if (*text == '\0') return nullptr;
  }
}

// strstr: the first place where the needle occurs in the text; the text
// itself for an empty needle; null if it does not occur.
inline char* FindString(const char* text, const char* needle) {
  for (;; ++text) {
    std::size_t i = 0;
    while (needle[i] != '\0' && text[i] == needle[i]) ++i;
    if (needle[i] == '\0') return const_cast<char*>(text);
    if (*text == '\0') return nullptr;
  }
}
