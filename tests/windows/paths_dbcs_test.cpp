// The path rules under a Japanese Windows: run with a Japanese locale, Wine
// gives the program the ANSI code page 932, and IsDBCSLeadByte answers as
// that system does.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "install/make_directories.h"
#include "support/dbcs_path_cases.h"
#include "support/scratch_dir.h"

namespace {

TEST(PathRules, StepByCharactersOfTheJapaneseCodePage) {
  ASSERT_EQ(932u, GetACP()) << "run with a Japanese locale";
  ASSERT_TRUE(IsDBCSLeadByte(0x95));
  dbcs::CheckCp932Cases([](const char* what, const std::string& got,
                           const std::string& expected) {
    ADD_FAILURE() << what << ": got " << got << ", expected " << expected;
  });
}

// Each directory is a whole name: the 0x5C inside a character separates
// nothing, so no directory named after a lone first byte appears.
TEST(MakeDirectories, CreatesDoubleByteNamesWhole) {
  ASSERT_EQ(932u, GetACP());
  testsupport::ScratchDir dir;
  std::string deepest = dir.Path() + "\\" DBCS_TABLE "\\" DBCS_SO;
  EXPECT_EQ(DirectoriesMade, MakeDirectories((deepest + "\\f.txt").c_str()));
  EXPECT_EQ(std::vector<std::string>{DBCS_TABLE}, testsupport::DirectoryNames(dir.Path()));
  EXPECT_EQ(std::vector<std::string>{DBCS_SO},
            testsupport::DirectoryNames(dir.Path() + "\\" DBCS_TABLE));
  char current[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof current, current);
  EXPECT_EQ(deepest, current);
  SetCurrentDirectoryA(dir.Path().c_str());
  SetCurrentDirectoryA("C:\\");
}

}  // namespace
