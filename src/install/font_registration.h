// Registers an installed TrueType font with the system: the font is added
// to the system's font table, and recorded under the registry's Fonts key
// by its full name so that it stays there after a restart.
#pragma once

// How long the font-change broadcast waits for each top-level window.
constexpr unsigned FontChangeTimeoutMs = 3000;

// Reads the font's full name (ReadFontFullName) from path, adds the font
// (AddFontResourceA) and, when that succeeds, tells every top-level window
// (WM_FONTCHANGE, waiting at most FontChangeTimeoutMs for each and not at
// all for a hung one). With a full name, writes the REG_SZ value "<full
// name> (TrueType)" holding the file's name without its directory to
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts on
// the NT family (IsNtFamily), ...\Windows\CurrentVersion\Fonts on the 9x
// family; a missing key is not created. Without a full name (no file, no
// naming table, no usable name) the registry is not touched. A
// Microsoft-platform name is converted to the ANSI code page and cut to the
// whole characters that fit. Nothing is reported.
void RegisterFontFile(const char* path);
