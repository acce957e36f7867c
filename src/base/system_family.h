// Which family of Windows the program runs on: the NT family or the 9x
// family (Windows 95, 98, Me). Some operations differ between them
// (replacement and deletion at the next restart, the shutdown privilege).
#pragma once

#include <cstdint>

// 1 on the NT family, else 0; set once at start (DetectNtFamily).
extern int32_t IsNtFamily;
// The system's major version (4 for NT 4.0 and the 9x family, 5 for
// Windows 2000 and XP, ...); set with IsNtFamily.
extern int32_t SystemMajorVersion;

#ifdef _WIN32
// Asks the system (GetVersionExA) and sets IsNtFamily: 1 when the platform
// is VER_PLATFORM_WIN32_NT, and SystemMajorVersion. A failing query counts
// as not NT, of version 0.
void DetectNtFamily();
#endif
