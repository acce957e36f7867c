// The C library's string and memory functions that the setup program calls
// (its own code, and the compiler's copies of structures and blocks), so
// that it imports none from the C runtime DLL, which Windows before 7 may
// load from the folder a setup file was started from. Linked only into the
// setup program, like runtime_support.cpp; the test executables keep the C
// library's. Compiled without link-time optimisation (the optimiser would
// drop them before the final code calls them, as it does division_helpers
// .cpp's), freestanding and without loop-pattern recognition (which would
// turn a byte loop back into a call of the function it defines), and with a
// section for each, so that the link drops those not called.
#include <cstddef>

#include "base/string_runtime.h"

extern "C" {

void* memchr(const void* bytes, int c, std::size_t n) { return FindByte(bytes, c, n); }

int memcmp(const void* a, const void* b, std::size_t n) { return CompareBytes(a, b, n); }

void* memcpy(void* destination, const void* source, std::size_t n) {
  return CopyBytes(destination, source, n);
}

void* memmove(void* destination, const void* source, std::size_t n) {
  return MoveBytes(destination, source, n);
}

void* memset(void* destination, int c, std::size_t n) { return FillBytes(destination, c, n); }

std::size_t strlen(const char* text) { return StringLength(text); }

char* strcat(char* text, const char* tail) { return AppendString(text, tail); }

char* strchr(const char* text, int c) { return FindChar(text, c); }

char* strstr(const char* text, const char* needle) { return FindString(text, needle); }

}  // extern "C"
