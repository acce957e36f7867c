// Which family of Windows the program runs on: the NT family or the 9x
// family (Windows 95, 98, Me). Some operations differ between them
// (replacement and deletion at the next restart, the shutdown privilege).
#pragma once

#include <cstdint>

// 1 on the NT family, else 0; set once at start (DetectNtFamily).
extern int32_t IsNtFamily;

#ifdef _WIN32
// Asks the system (GetVersionExA) and sets IsNtFamily: 1 when the platform
// is VER_PLATFORM_WIN32_NT. A failing query counts as not NT.
void DetectNtFamily();
#endif
