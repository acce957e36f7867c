#include "wizard/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/path_buffers.h"

namespace {

// Each case starts from the program's own path in SetupFilePath.
struct LineCase {
  const char* line;
  int deleteSelf;
  std::string setupFile;
};

class CommandLine : public ::testing::TestWithParam<LineCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AllocatePathBuffers());
    CopyOwnPath();
    DeleteSelf = 0;
  }
  void TearDown() override { FreePathBuffers(); }
  static void CopyOwnPath() {
    std::string own = "C:\\SETUP.EXE";
    own.copy(SetupFilePath, own.size());
    SetupFilePath[own.size()] = '\0';
  }
};

TEST_P(CommandLine, SetsTheSwitches) {
  const LineCase& c = GetParam();
  ParseCommandLine(c.line);
  EXPECT_EQ(c.deleteSelf, DeleteSelf) << c.line;
  EXPECT_EQ(c.setupFile, SetupFilePath) << c.line;
}

const std::string Own = "C:\\SETUP.EXE";

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLine,
    ::testing::Values(
        LineCase{"", 0, Own},
        LineCase{"README /DEL", 0, Own},  // a word that is no switch ends it
        LineCase{"/DEL", 1, Own},
        LineCase{"/del", 1, Own},
        LineCase{"-Delete", 1, Own},
        LineCase{"/D", 0, Own},
        LineCase{"/DE", 0, Own},
        LineCase{"/x /del", 1, Own},          // unknown switches are ignored
        LineCase{"//Sx", 0, Own},             // the S is the rest of a word
        LineCase{"/SA:\\SETUP.EXE", 0, "A:\\SETUP.EXE"},
        LineCase{"/s A:\\SETUP.EXE", 0, "A:\\SETUP.EXE"},
        LineCase{"  -S  A:\\SETUP.EXE  /DEL", 1, "A:\\SETUP.EXE"},
        LineCase{"/S\"A:\\MY SETUP\\SETUP.EXE\" /DEL", 1, "A:\\MY SETUP\\SETUP.EXE"},
        LineCase{"/S \"A:\\OPEN", 0, "A:\\OPEN"},  // no closing quote
        LineCase{"/S /DEL", 0, "/DEL"},  // after /S and a blank, a value
        LineCase{"/S", 0, ""},           // empties the path
        LineCase{"/DELETE/Sx", 1, "x"},  // two switches in one word
        LineCase{"/SC:/dir/file", 0, "C:/dir/file"},
        LineCase{"/DEL /", 1, Own},      // a switch character at the end
        LineCase{"/DEL -", 1, Own}),
    // Named by their place in the list: the default name prints the case's
    // bytes, pointers among them, which differ from one build to the next.
    [](const ::testing::TestParamInfo<LineCase>& info) {
      return "Line" + std::to_string(info.index);
    });

TEST(CommandLineNull, ANullLineDoesNothing) {
  ASSERT_TRUE(AllocatePathBuffers());
  DeleteSelf = 0;
  ParseCommandLine(nullptr);
  EXPECT_EQ(0, DeleteSelf);
  EXPECT_STREQ("", SetupFilePath);
  FreePathBuffers();
}

TEST(ReadArgument, ALongValueKeepsItsFirst259CharactersAndIsReadOver) {
  std::string value(300, 'a');
  std::string line = value + " rest";
  char destination[PathBufferSize + 8];
  std::memset(destination, '#', sizeof destination);
  const char* behind = ReadArgument(line.c_str(), destination, PathBufferSize);
  EXPECT_EQ(std::string(259, 'a'), destination);
  EXPECT_EQ('#', destination[PathBufferSize]);  // nothing past the limit
  EXPECT_STREQ(" rest", behind);
}

TEST(ReadArgument, AQuotedValueEndsBehindItsClosingQuote) {
  char destination[PathBufferSize];
  const char* behind = ReadArgument("  \"a b\"c", destination, PathBufferSize);
  EXPECT_STREQ("a b", destination);
  EXPECT_STREQ("c", behind);
}

}  // namespace
