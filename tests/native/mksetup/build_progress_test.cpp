// The progress line: its text, and that the tool shows it on a terminal
// only. The tool itself (MKSETUP_PROGRAM) runs with its error stream on a
// pseudo-terminal, on a file and on a pipe.
#include "mksetup/build_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "test_files.h"

namespace {

// Byte counts in the cases are built from this, and the expected lines divide by it: 325582848 /
// 1048576 = 310.5 exactly.
constexpr uint64_t MB = 1048576;

// Each BuildProgress is {files done, files in all, bytes done, bytes in all}, as the expected
// texts show. The second case, 48 * MB + 209715 + 1000 bytes, is 48.2009 MB and shows as 48.2. The
// third, 104858 bytes, is 0.1000 MB. An empty build with no files and no bytes still gives "0.0 of
// 0.0".
TEST(BuildProgress, FormatsFilesAndMegabytes) {
  struct Case {
    BuildProgress progress;
    const char* line;
  } cases[] = {
      {{0, 40, 0, 325582848}, "\rmksetup: 0/40 files, 0.0 of 310.5 MB"},
      {{12, 40, 48 * MB + MB / 5 + 1000, 325582848}, "\rmksetup: 12/40 files, 48.2 of 310.5 MB"},
      {{3, 3, 104858, 104858}, "\rmksetup: 3/3 files, 0.1 of 0.1 MB"},
      {{0, 0, 0, 0}, "\rmksetup: 0/0 files, 0.0 of 0.0 MB"},
      {{100000, 100000, 40000 * MB, 40000 * MB}, "\rmksetup: 100000/100000 files, 40000.0 of 40000.0 MB"},
  };
  // Every expected line starts with a carriage return and no line break, so on a terminal each
  // line overwrites the one before it.
  for (const Case& c : cases) EXPECT_EQ(c.line, FormatProgress(c.progress));
}

TEST(BuildProgress, TheLineEndsWithALineBreakAndIsSilentWhenNotShown) {
  std::ostringstream shown, silent;
  {
    ProgressLine line(shown, true), none(silent, false);
    for (ProgressLine* l : {&line, &none}) {
      l->Show({0, 2, 0, 3 * MB});
      l->Show({2, 2, 3 * MB, 3 * MB});
    }
  }
  // A line made with false writes nothing at all, not even a line break.
  EXPECT_EQ("", silent.str());
  std::string text = shown.str();
  // The first text sits at offset 0, so nothing comes before the first Show.
  EXPECT_EQ(0u, text.find("\rmksetup: 0/2 files, 0.0 of 3.0 MB")) << text;
  std::string end = "\rmksetup: 2/2 files, 3.0 of 3.0 MB\n";
  // This keeps substr from being asked for more characters than the text holds.
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(end, text.substr(text.size() - end.size())) << text;

  std::ostringstream finished;
  ProgressLine line(finished, true);
  // Finish before any Show writes no lone line break.
  line.Finish();
  EXPECT_EQ("", finished.str());  // nothing shown: no line to end
  line.Show({0, 1, 0, 0});
  line.Finish();
  // A second Finish adds nothing, since the expected text has a single "\n".
  line.Finish();
  EXPECT_EQ("\rmksetup: 0/1 files, 0.0 of 0.0 MB\n", finished.str());
}

class ToolOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two sources total 300000 + 200000 = 500000 bytes, which is 0.477 MB and shows as 0.5. In
    // broken.ini only a.bin exists, 300000 bytes, which shows as 0.3.
    dir.Write("program.exe", FakeProgram(2000, 300));
    dir.Write("a.bin", NoiseBytes(300000, 1));
    dir.Write("b.txt", TextBytes(200000));
    dir.Write("setup.ini", Completed("[File:a]\nSource=a.bin\n[File:b]\nSource=b.txt\n"));
    dir.Write("broken.ini", Completed("[File:a]\nSource=a.bin\n[File:b]\nSource=missing.txt\n"));
    WriteTemplates(dir);
  }

  // Options come before the three paths, which are script, program and output, each inside the
  // scratch directory.
  std::vector<std::string> Arguments(const std::string& script, bool quiet = false) const {
    std::vector<std::string> args;
    if (quiet) args.push_back("--quiet");
    for (std::string name : {script, std::string("program.exe"), std::string("out.exe")})
      args.push_back((dir / name).string());
    return args;
  }

  ScratchDir dir;
};

TEST_F(ToolOutputTest, ATerminalSeesTheProgressLineEndedBeforeTheSummary) {
  int code = -1;
  std::string seen = RunOnTerminal(Arguments("setup.ini"), &code);
  EXPECT_EQ(0, code) << seen;
  std::size_t first = seen.find("\rmksetup: 0/2 files, 0.0 of 0.5 MB");
  std::size_t last = seen.find("\rmksetup: 2/2 files, 0.5 of 0.5 MB\r\n");  // the terminal adds CR
  std::size_t summary = seen.find("out.exe: 2 files, 500000 bytes packed");
  EXPECT_NE(std::string::npos, first) << seen;
  EXPECT_NE(std::string::npos, last) << seen;
  EXPECT_NE(std::string::npos, summary) << seen;
  EXPECT_LT(first, last);
  EXPECT_LT(last, summary);

  // A failure ends the line before its message.
  seen = RunOnTerminal(Arguments("broken.ini"), &code);
  EXPECT_EQ(1, code) << seen;
  EXPECT_EQ(0u, seen.find("\rmksetup: 0/2 files, 0.0 of 0.3 MB")) << seen;
  EXPECT_NE(std::string::npos, seen.find(" of 0.3 MB\r\nmksetup: error: ")) << seen;

  seen = RunOnTerminal(Arguments("setup.ini", true), &code);
  EXPECT_EQ(0, code);
  EXPECT_EQ("", seen);
}

TEST_F(ToolOutputTest, AFileOrAPipeGetsNoProgress) {
  std::string program = std::string("'") + MKSETUP_PROGRAM + "'";
  std::string files;
  for (const std::string& a : Arguments("setup.ini")) files += " '" + a + "'";
  std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
  // Each path is wrapped in single quotes so the shell keeps it as one word. The error stream goes
  // to a file, which must stay empty.
  ASSERT_TRUE(RunCommand(program + files + " >'" + out + "' 2>'" + err + "'"));
  Bytes errors = ReadBytes(err);
  EXPECT_EQ("", std::string(errors.begin(), errors.end()));
  Bytes summary = ReadBytes(out);
  EXPECT_NE(std::string::npos, std::string(summary.begin(), summary.end()).find("out.exe: 2 files"));

  // Both streams into one pipe.
  FILE* pipe = popen((program + files + " 2>&1").c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  std::string piped;
  char buffer[512];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) piped.append(buffer, n);
  EXPECT_EQ(0, pclose(pipe));
  // With both streams on a pipe no carriage return appears at all, and the summary starts at
  // offset 0.
  EXPECT_EQ(std::string::npos, piped.find("\r")) << piped;
  EXPECT_EQ(0u, piped.find((dir / "out.exe").string() + ": 2 files")) << piped;
}

}  // namespace
