/*
 * The Windows build's lead-byte test, which asks the system about its current ANSI code page.
 */
#include <windows.h>

#include "base/code_page.h"

bool IsLeadByte(uint8_t byte) { return IsDBCSLeadByte(byte) != 0; }
