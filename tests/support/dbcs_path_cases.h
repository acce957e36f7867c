// Path rules under the Japanese ANSI code page (932), where the second byte
// of a character can be 0x5C, the backslash: 表 is 0x95 0x5C, ソ is 0x83 0x5C.
// Shared by the native tests (code page set by hand) and a Windows test run
// under a Japanese locale.
#pragma once

#include <cstring>
#include <string>

#include "base/paths.h"

namespace dbcs {

#define DBCS_TABLE "\x95\x5C"  // 表
#define DBCS_SO "\x83\x5C"     // ソ

struct PathRuleCase {
  const char* path;
  const char* appended;  // AppendBackslash
  const char* stripped;  // StripBackslash
  const char* replaced;  // ReplaceExtension with ".$$A"
};

constexpr PathRuleCase Cp932Cases[] = {
    // The name ends in a character whose second byte is 0x5C.
    {"C:\\" DBCS_TABLE, "C:\\" DBCS_TABLE "\\", "C:\\" DBCS_TABLE,
     "C:\\" DBCS_TABLE ".$$A"},
    {"C:\\DIR\\" DBCS_SO DBCS_SO, "C:\\DIR\\" DBCS_SO DBCS_SO "\\",
     "C:\\DIR\\" DBCS_SO DBCS_SO, "C:\\DIR\\" DBCS_SO DBCS_SO ".$$A"},
    // A real backslash behind such a character.
    {"C:\\" DBCS_TABLE "\\", "C:\\" DBCS_TABLE "\\", "C:\\" DBCS_TABLE,
     "C:\\" DBCS_TABLE "\\.$$A"},
    // The 0x5C behind the dot belongs to a character: the dot starts the
    // extension.
    {"C:\\X." DBCS_TABLE, "C:\\X." DBCS_TABLE "\\", "C:\\X." DBCS_TABLE,
     "C:\\X.$$A"},
    // A dot in a directory name is no extension.
    {"C:\\A.B\\" DBCS_TABLE, "C:\\A.B\\" DBCS_TABLE "\\", "C:\\A.B\\" DBCS_TABLE,
     "C:\\A.B\\" DBCS_TABLE ".$$A"},
};

// Applies the three rules to each case; calls fail(what, got, expected) for
// every result that differs.
template <class Fail>
void CheckCp932Cases(Fail fail) {
  for (const PathRuleCase& c : Cp932Cases) {
    char path[PathBufferSize];
    std::strcpy(path, c.path);
    AppendBackslash(path);
    if (std::strcmp(path, c.appended) != 0) fail("append", path, c.appended);
    std::strcpy(path, c.path);
    StripBackslash(path);
    if (std::strcmp(path, c.stripped) != 0) fail("strip", path, c.stripped);
    std::strcpy(path, c.path);
    ReplaceExtension(path, ".$$A");
    if (std::strcmp(path, c.replaced) != 0) fail("extension", path, c.replaced);
  }
}

}  // namespace dbcs
