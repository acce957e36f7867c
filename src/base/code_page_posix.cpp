/*
 * The native build's lead-byte test, under a settable code page that defaults to 1252.
 */
#include "base/code_page.h"

namespace {
unsigned AnsiCodePage = 1252;
}

void SetAnsiCodePage(unsigned codePage) { AnsiCodePage = codePage; }

bool IsLeadByte(uint8_t byte) { return IsCodePageLeadByte(AnsiCodePage, byte); }
