// The path rules under a Japanese Windows: run with a Japanese locale, Wine
// gives the program the ANSI code page 932, and IsDBCSLeadByte answers as
// that system does.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/dbcs_path_cases.h"

namespace {

TEST(PathRules, StepByCharactersOfTheJapaneseCodePage) {
  ASSERT_EQ(932u, GetACP()) << "run with a Japanese locale";
  ASSERT_TRUE(IsDBCSLeadByte(0x95));
  dbcs::CheckCp932Cases([](const char* what, const std::string& got,
                           const std::string& expected) {
    ADD_FAILURE() << what << ": got " << got << ", expected " << expected;
  });
}

}  // namespace
