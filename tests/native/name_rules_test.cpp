#include "base/name_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "base/code_page.h"
#include "package/file_list.h"
#include "support/dbcs_path_cases.h"

namespace {

constexpr unsigned Relative = NameRelativePath;
constexpr unsigned Bare = NameBareName;
constexpr unsigned Strict = NameNoTrailingDotOrBlank;
constexpr unsigned File = NameRelativePath | NameNoEmptyPart;

struct Case {
  const char* name;
  unsigned rules;
  NameProblem problem;
  std::size_t at;
  std::size_t length;
};

TEST(CheckName, FindsTheFirstProblemFromTheStart) {
  const Case cases[] = {
      {"app.exe", Relative | Strict, NameGood, 0, 0},
      {".\\docs\\read me.txt", Relative | Strict, NameGood, 0, 0},
      {"bin/tools/a.exe", Relative | Strict, NameGood, 0, 0},
      {"x..y\\.config\\c..d", Relative | Strict, NameGood, 0, 0},
      {"#Start Menu#", Relative | Strict, NameGood, 0, 0},
      {"", Relative, NameEmptyPart, 0, 0},
      {"", 0, NameEmptyPart, 0, 0},
      {"", Bare, NameEmptyPart, 0, 0},
      // Leaving the folder.
      {"\\\\server\\share\\a", Relative, NameNetworkName, 0, 2},
      {"//server/share/a", Relative, NameNetworkName, 0, 2},
      {"\\a.exe", Relative, NameLeadingSeparator, 0, 1},
      {"/a.exe", Relative, NameLeadingSeparator, 0, 1},
      {"C:\\a.exe", Relative, NameDriveLetter, 0, 2},
      {"c:a.exe", Relative, NameDriveLetter, 0, 2},
      {"..\\a.exe", Relative, NameDotsAndBlanks, 0, 2},
      {"bin/../../a.exe", Relative, NameDotsAndBlanks, 4, 2},
      {"bin\\..", Relative, NameDotsAndBlanks, 4, 2},
      {"bin\\.. \\a", Relative, NameDotsAndBlanks, 4, 3},
      {"...\\a", Relative, NameDotsAndBlanks, 0, 3},
      {"a\\ \\b", Relative, NameDotsAndBlanks, 2, 1},
      {"bin\\\\a.exe", File, NameEmptyPart, 4, 0},
      {"bin\\", File, NameEmptyPart, 4, 0},
      // A folder may have them: Windows reads the separators as one.
      {"bin\\\\a", Relative, NameGood, 0, 0},
      {"bin\\", Relative | Strict, NameGood, 0, 0},
      // Characters that Windows refuses, wherever they stand.
      {"a<b", Relative, NameRefusedCharacter, 1, 1},
      {"a>b", Bare, NameRefusedCharacter, 1, 1},
      {"bin\\a:b", Relative, NameRefusedCharacter, 5, 1},
      {"1:a", Relative, NameRefusedCharacter, 1, 1},
      {"a\"b", 0, NameRefusedCharacter, 1, 1},
      {"a|b", Bare, NameRefusedCharacter, 1, 1},
      {"what?", Bare, NameRefusedCharacter, 4, 1},
      {"*.txt", 0, NameRefusedCharacter, 0, 1},
      {"tab\there", Bare, NameRefusedCharacter, 3, 1},
      {"\x1F", Bare, NameRefusedCharacter, 0, 1},
      {"C:\\a.dll", 0, NameRefusedCharacter, 1, 1},  // no drive in the Windows directory
      // Device names, in any case, with an extension, blanks before the dot.
      {"CON", Bare, NameReservedDevice, 0, 3},
      {"con.txt", Bare, NameReservedDevice, 0, 7},
      {"bin\\Aux.tar.gz", Relative, NameReservedDevice, 4, 10},
      {"prn ", Bare, NameReservedDevice, 0, 4},
      {"nul .txt", Bare, NameReservedDevice, 0, 8},
      {"COM1", Bare, NameReservedDevice, 0, 4},
      {"lpt9.log", 0, NameReservedDevice, 0, 8},
      {"nul\\a", Relative, NameReservedDevice, 0, 3},
      {"CONSOLE", Bare, NameGood, 0, 0},
      {"COM0", Bare, NameGood, 0, 0},
      {"LPT10", Bare, NameGood, 0, 0},
      {"COMA", Bare, NameGood, 0, 0},
      {"xcon", Bare, NameGood, 0, 0},
      {".con", Bare, NameGood, 0, 0},
      // Trailing dots and blanks: only by the strict rule.
      {"c..", Relative, NameGood, 0, 0},
      {"c..", Relative | Strict, NameTrailingDotOrBlank, 0, 3},
      {"bin.\\a", Relative | Strict, NameTrailingDotOrBlank, 0, 4},
      {"a\\b ", Relative | Strict, NameTrailingDotOrBlank, 2, 2},
      {"..\\a", Strict, NameGood, 0, 0},  // the Windows directory's parent
      {".\\a", Relative | Strict, NameGood, 0, 0},
      // One bare name.
      {"sub\\a.ttf", Bare, NameHasSeparator, 3, 1},
      {"sub/a.ttf", Bare, NameHasSeparator, 3, 1},
      {"sub/a.ttf", 0, NameGood, 0, 0},
      // A bare name of dots and blanks names the folder itself or the one
      // above it (Windows drops trailing dots and blanks).
      {".", Bare, NameDotsAndBlanks, 0, 1},
      {"..", Bare, NameDotsAndBlanks, 0, 2},
      {"...", Bare | Strict, NameDotsAndBlanks, 0, 3},
      {". .", Bare, NameDotsAndBlanks, 0, 3},
      {" ", Bare, NameDotsAndBlanks, 0, 1},
      {"./a.ttf", Bare, NameDotsAndBlanks, 0, 1},
      {".a", Bare, NameGood, 0, 0},
      {"..a", Bare | Strict, NameGood, 0, 0},
      {"a..", Bare, NameGood, 0, 0},
      {".", Relative, NameGood, 0, 0},  // a path may name the folder itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NameCheck check = CheckName(c.name, c.rules, 1252);
    EXPECT_EQ(c.problem, check.problem);
    if (c.problem != NameGood) {
      EXPECT_EQ(c.at, check.at);
      EXPECT_EQ(c.length, check.length);
    }
  }
}

// COM and LPT with the superscript digits one to three are devices too
// where the code page has them at 0xB9, 0xB2 and 0xB3 (1252 to 1258); in
// other code pages those bytes are letters, and the program's own check
// (code page 0) leaves them to the building tool.
TEST(CheckName, SuperscriptDigitsNameDevicesInTheCodePagesThatHaveThem) {
  struct SuperscriptCase {
    const char* name;
    unsigned codePage;
    NameProblem problem;
  };
  const SuperscriptCase cases[] = {
      {"COM\xB9", 1252, NameReservedDevice},
      {"com\xB2.txt", 1253, NameReservedDevice},
      {"LPT\xB3", 1254, NameReservedDevice},
      {"bin\\lpt\xB9 .log", 1255, NameReservedDevice},
      {"COM\xB3", 1256, NameReservedDevice},
      {"LPT\xB2", 1257, NameReservedDevice},
      {"COM\xB9", 1258, NameReservedDevice},
      {"COM\xB9", 1250, NameGood},
      {"COM\xB9", 1251, NameGood},
      {"LPT\xB2", 874, NameGood},
      {"COM\xB9", 932, NameGood},
      {"COM\xB9", 0, NameGood},
      {"COM\xB4", 1252, NameGood},   // acute accent
      {"COM\xBC", 1252, NameGood},   // one quarter
      {"COM\xB9\xB9", 1252, NameGood},
      {"AUX\xB9", 1252, NameGood},
  };
  for (const SuperscriptCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.codePage));
    EXPECT_EQ(c.problem, CheckName(c.name, Relative, c.codePage).problem);
  }
}

// Runs a test body under an ANSI code page, then goes back to 1252.
class UnderCodePage {
 public:
  explicit UnderCodePage(unsigned codePage) { SetAnsiCodePage(codePage); }
  ~UnderCodePage() { SetAnsiCodePage(1252); }
};

void ReportNameCase(const char* name, NameProblem problem, std::size_t at) {
  ADD_FAILURE() << "name " << testing::PrintToString(std::string(name)) << ": got problem "
                << problem << " at " << at;
}

TEST(CheckName, StepsByCharactersOfTheGivenCodePage) {
  dbcs::CheckCp932NameCases(932, ReportNameCase);
  // The same bytes in a single-byte code page are two characters each.
  EXPECT_EQ(NameRefusedCharacter, CheckName(DBCS_PO ".txt", Bare, 1252).problem);
  EXPECT_EQ(NameHasSeparator, CheckName(DBCS_TABLE, Bare, 1252).problem);
  EXPECT_EQ(NameEmptyPart, CheckName(DBCS_TABLE, File, 1252).problem);
}

TEST(CheckName, StepsByCharactersOfTheProgramsCodePage) {
  {
    UnderCodePage japanese(932);
    dbcs::CheckCp932NameCases(0, ReportNameCase);
  }
  EXPECT_EQ(NameRefusedCharacter, CheckName(DBCS_PO ".txt", Bare).problem);
}

TEST(DestinationNameRules, ByTheDestinationKind) {
  EXPECT_EQ(unsigned(NameRelativePath | NameNoEmptyPart), DestinationNameRules(DestInstallDir));
  EXPECT_EQ(unsigned(NameRelativePath | NameNoEmptyPart), DestinationNameRules(7));  // as installdir
  EXPECT_EQ(unsigned(NameBareName), DestinationNameRules(DestFontsDir));
  EXPECT_EQ(0u, DestinationNameRules(DestWindowsDir));
  EXPECT_EQ(0u, DestinationNameRules(DestSharedFile));
}

}  // namespace
