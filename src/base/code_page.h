// Characters of the ANSI code page. Under the double-byte code pages
// (Japanese 932, Chinese 936 and 950, Korean 949) a character may take two
// bytes, and its second byte can be any value from 0x40 on, the backslash
// (0x5C) among them: a path is read character by character from its start,
// never byte by byte from its end.
#pragma once

#include <cstdint>

// Whether byte is the first of a two-byte character in code page codePage.
// Single-byte code pages have no lead bytes.
bool IsCodePageLeadByte(unsigned codePage, uint8_t byte);

// Whether byte is the first of a two-byte character in the ANSI code page
// the program runs under (in the native build: SetAnsiCodePage's, 1252
// unless set).
bool IsLeadByte(uint8_t byte);

// The character after the one at p (which is not the terminator); a lead
// byte followed by the terminator counts as one character.
inline const char* NextCharacter(const char* p) {
  if (IsLeadByte(uint8_t(*p)) && p[1] != '\0') return p + 2;
  return p + 1;
}

#ifndef _WIN32
// Native build only: the ANSI code page that IsLeadByte follows.
void SetAnsiCodePage(unsigned codePage);
#endif
